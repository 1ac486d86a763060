// Numeric rules of the xBase family that the machine applies. Internal to the evaluator.
#pragma once

#include "platform/expr/program.h"

#include <cfloat>
#include <cmath>

namespace zelk::expr::detail {

// Also false for NaN.
inline bool is_finite(double v) {
    return std::fabs(v) <= DBL_MAX;
}

// MOD takes the sign of the divisor: MOD(-7, 3) = 2, MOD(7, -3) = -2. The divisor is not 0.
inline double xbase_mod(double a, double b) {
    double r = std::fmod(a, b);
    if (r != 0 && ((r < 0) != (b < 0))) r += b;
    return r;
}

// ROUND(x, n): halves away from zero, n decimals (negative n rounds to tens, hundreds...).
// A nudge of a few units in the last place lets 2.675 (held as 2.67499999...) round up as the
// user typed it.
inline double xbase_round(double x, double places) {
    const double n = std::trunc(places);
    if (n > 308) return x;
    if (n < -308) return 0;
    const double scale = std::pow(10.0, std::fabs(n));
    const double scaled = n >= 0 ? x * scale : x / scale;
    if (!is_finite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return x; // already a whole number at that place (or more decimals than it holds)
    const double rounded = std::round(scaled * (1 + 4 * DBL_EPSILON));
    return n >= 0 ? rounded / scale : rounded * scale;
}

inline Fault power(double base, double exponent, double& result) {
    result = std::pow(base, exponent);
    if (is_finite(result)) [[likely]]
        return Fault::None;
    if (base == 0 && exponent < 0) return Fault::DivisionByZero;
    if (base < 0 && is_finite(exponent) && exponent != std::trunc(exponent))
        return Fault::FractionalPower;
    return Fault::Overflow;
}

} // namespace zelk::expr::detail
