#pragma once

// Student's t distribution with any positive degrees of freedom, Welch's fractional ones included.
namespace insights {

// P(T <= t)
double studentTCdf(double t, double degreesOfFreedom);
// The t with P(T <= t) = p, for 0 < p < 1.
double studentTQuantile(double p, double degreesOfFreedom);

} // namespace insights
