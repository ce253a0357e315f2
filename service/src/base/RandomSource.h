#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

// Chance for choices that need no secrecy (which bottle drifts by). Tests give it a seed so that
// a run of picks repeats; tokens, codes and ids never come from here.
class RandomSource
{
public:
    explicit RandomSource(std::optional<std::uint64_t> seed = std::nullopt);

    // Uniform in 0 … bound - 1; bound must be at least 1.
    std::uint64_t below(std::uint64_t bound);

private:
    std::optional<std::mt19937_64> m_seeded;
    std::mutex m_lock;
};
