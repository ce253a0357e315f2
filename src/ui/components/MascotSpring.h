#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// A damped spring of mass 1 pulling a value towards its target, advanced in simulated time.
// Header-only so that the logic tests, which do not link the QML module, can drive it.
class MascotSpring
{
public:
    struct Params
    {
        double target = 0;
        double damping = 0;
        double stiffness = 0;
    };

    // Close enough to the target and slow enough that the rest of the motion would not show.
    static constexpr double restDistance = 0.01;
    static constexpr double restSpeed = 2.0;
    // Rest is tested after every step of at most this length, so when a spring settles does not
    // depend on how the caller slices time: a whole 60 Hz frame could step right over the moment.
    static constexpr double maxStep = 0.001;

    MascotSpring(double from, Params params)
        : m_value(from)
        , m_params(params)
    {
        settleIfAtRest();
    }

    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] double velocity() const { return m_velocity; }
    [[nodiscard]] bool atRest() const { return m_atRest; }
    [[nodiscard]] const Params &params() const { return m_params; }

    // Moves on by `seconds`; returns the part of it left over once the spring came to rest.
    double advance(double seconds)
    {
        while (seconds > 0 && !m_atRest) {
            const double h = std::min(seconds, maxStep);
            step(h);
            seconds -= h;
            settleIfAtRest();
        }
        return m_atRest ? std::max(seconds, 0.0) : 0.0;
    }

private:
    [[nodiscard]] double acceleration(double x, double v) const
    {
        return -m_params.stiffness * (x - m_params.target) - m_params.damping * v;
    }

    // Fourth-order Runge–Kutta: at millisecond steps its error is far below a pixel.
    void step(double h)
    {
        const double x = m_value;
        const double v = m_velocity;
        const double a1 = acceleration(x, v);
        const double v2 = v + h / 2 * a1;
        const double a2 = acceleration(x + h / 2 * v, v2);
        const double v3 = v + h / 2 * a2;
        const double a3 = acceleration(x + h / 2 * v2, v3);
        const double v4 = v + h * a3;
        const double a4 = acceleration(x + h * v3, v4);
        m_value = x + h / 6 * (v + 2 * v2 + 2 * v3 + v4);
        m_velocity = v + h / 6 * (a1 + 2 * a2 + 2 * a3 + a4);
    }

    void settleIfAtRest()
    {
        if (std::abs(m_value - m_params.target) < restDistance
            && std::abs(m_velocity) < restSpeed) {
            m_value = m_params.target;
            m_velocity = 0;
            m_atRest = true;
        }
    }

    double m_value;
    double m_velocity = 0;
    Params m_params;
    bool m_atRest = false;
};

// The mascot's bounce: a swell to 1.16 on a lively spring, then a firmer spring back to 1, each
// starting at speed 0.
class MascotBounce
{
public:
    static constexpr std::array<MascotSpring::Params, 2> springs{{
        {1.16, 5, 220},
        {1.0, 10, 100},
    }};

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] bool running() const { return m_stage < springs.size(); }

    // Starts over from the current scale, replacing any bounce under way.
    void kick()
    {
        m_stage = 0;
        m_spring = MascotSpring(m_scale, springs[0]);
    }

    void advance(double seconds)
    {
        while (running()) {
            seconds = m_spring.advance(seconds);
            m_scale = m_spring.value();
            if (!m_spring.atRest())
                return;
            if (++m_stage < springs.size())
                m_spring = MascotSpring(m_scale, springs.at(m_stage));
        }
    }

private:
    double m_scale = 1.0;
    std::size_t m_stage = springs.size();
    MascotSpring m_spring{1.0, springs[1]};
};
