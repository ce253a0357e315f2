/*
 * Draws bounded numbers from a seeded generator, locked because its state is shared, or from
 * libsodium when there is no seed.
 */
#include "base/RandomSource.h"

#include <sodium.h>

RandomSource::RandomSource(std::optional<std::uint64_t> seed)
{
    if (seed)
        m_seeded.emplace(*seed);
}

std::uint64_t RandomSource::below(std::uint64_t bound)
{
    // Returning here also keeps a bound of 0 out of the modulo below.
    if (bound <= 1)
        return 0;
    // Rejection keeps it uniform; the loop almost never runs twice.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t value = 0;
    do {
        if (m_seeded) {
            const std::scoped_lock lock(m_lock);
            value = (*m_seeded)();
        } else {
            randombytes_buf(&value, sizeof value);
        }
    } while (value >= limit);
    return value % bound;
}
