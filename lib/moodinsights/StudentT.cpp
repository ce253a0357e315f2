/*
 * Computes the t distribution from the regularised incomplete beta function and inverts it by
 * bisection. studentTCdf maps t to a beta argument, regularisedBeta picks the side where the
 * continued fraction converges fast, and studentTQuantile searches on the cdf.
 */
#include "StudentT.h"

#include <cmath>
#include <limits>

namespace insights {

namespace {

// The continued fraction of the regularised incomplete beta function, by the modified Lentz
// method; it converges fast for x < (a + 1) / (a + b + 2).
double betaFraction(double x, double a, double b)
{
    // Stands in for a zero denominator, which would otherwise break the next division.
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-15;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    if (std::abs(d) < tiny)
        d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m <= 500; ++m) {
        const double m2 = 2.0 * m;
        double step = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        // Each round applies two coefficients: the even one set above, then the odd one set at the
        // end of the first half.
        for (int half = 0; half < 2; ++half) {
            d = 1.0 + step * d;
            if (std::abs(d) < tiny)
                d = tiny;
            c = 1.0 + step / c;
            if (std::abs(c) < tiny)
                c = tiny;
            d = 1.0 / d;
            h *= d * c;
            step = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        }
        if (std::abs(d * c - 1.0) < epsilon)
            break;
    }
    return h;
}

double regularisedBeta(double x, double a, double b)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // Worked in logarithms because the gamma values themselves overflow for large arguments.
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * betaFraction(x, a, b) / a;
    // The symmetry I_x(a, b) = 1 - I_(1-x)(b, a) moves x into the fast range.
    return 1.0 - front * betaFraction(1.0 - x, b, a) / b;
}

} // namespace

double studentTCdf(double t, double degreesOfFreedom)
{
    const double v = degreesOfFreedom;
    // One tail's area; at t = 0 the argument is 1 and the tail is 0.5.
    const double tail = 0.5 * regularisedBeta(v / (v + t * t), v / 2.0, 0.5);
    return t > 0 ? 1.0 - tail : tail;
}

double studentTQuantile(double p, double degreesOfFreedom)
{
    // Negated comparisons also turn away NaN.
    if (!(p > 0.0 && p < 1.0) || !(degreesOfFreedom > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    if (p < 0.5)
        return -studentTQuantile(1.0 - p, degreesOfFreedom);
    // The cdf rises steadily: bisect, after widening the bracket until it holds p.
    double low = 0.0;
    double high = 2.0;
    // For p = 0.975 and one degree of freedom, high goes 2, 4, 8, 16 and then encloses 12.706.
    while (studentTCdf(high, degreesOfFreedom) < p && high < 1e12)
        high *= 2.0;
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = 0.5 * (low + high);
        (studentTCdf(middle, degreesOfFreedom) < p ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

} // namespace insights
