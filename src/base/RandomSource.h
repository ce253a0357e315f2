#pragma once

#include <QList>

#include <random>

// The one source of chance: uniform fractions in [0, 1). Ids and demo data draw from it, so tests
// can script the draws.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double uniform() = 0;

    // The generator the program runs on, seeded from the system's entropy.
    static RandomSource &system();
};

// Draws from a seeded Mersenne Twister; reproducible runs for benchmarks and demo checks.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(quint64 seed)
        : m_engine(seed)
    { }
    double uniform() override { return m_dist(m_engine); }

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_dist{0.0, 1.0};
};

// Hands out the given fractions in order, then starts over; for tests that fix each draw.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(QList<double> draws)
        : m_draws(std::move(draws))
    { }
    double uniform() override
    {
        if (m_draws.isEmpty())
            return 0.0;
        const double value = m_draws.at(m_next % m_draws.size());
        ++m_next;
        return value;
    }
    [[nodiscard]] qsizetype drawn() const { return m_next; }

private:
    QList<double> m_draws;
    qsizetype m_next = 0;
};
