#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

// The correctly rounded single-precision sine and cosine of a float, from
// the C library's double and long double results: a double within two
// units of its last place of the true value rounds to the right float
// unless it lies that close to the midpoint between two floats; such cases
// are decided in long double (64-bit significand). Empty when even that
// cannot tell (never seen, but counted rather than guessed).
namespace correctly_rounded
{

enum class Function
{
    Sin,
    Cos
};

inline long double Wide(Function f, float x)
{
    const long double w = x;
    return f == Function::Sin ? sinl(w) : cosl(w);
}

// The float nearest to v when v is not within slack of a rounding boundary.
template <typename Real>
std::optional<float> Decided(Real v, Real slack)
{
    const float f = static_cast<float>(v);
    if (std::isinf(f))
        return f;
    const Real up = std::nextafter(f, INFINITY);
    const Real down = std::nextafter(f, -INFINITY);
    const Real f0 = f;
    // The two midpoints around f.
    const Real above = f0 + (up - f0) / 2;
    const Real below = f0 - (f0 - down) / 2;
    if (std::fabs(v - above) <= slack || std::fabs(v - below) <= slack)
        return std::nullopt;
    return f;
}

inline std::optional<float> Of(Function f, float x)
{
    const double d = f == Function::Sin ? std::sin(static_cast<double>(x)) : std::cos(static_cast<double>(x));
    const double slackD = 2.0 * (std::nextafter(std::fabs(d), INFINITY) - std::fabs(d));
    if (const auto r = Decided<double>(d, slackD))
        return r;
    const long double w = Wide(f, x);
    const long double slackW =
        4.0L * (std::nextafter(std::fabs(w), static_cast<long double>(INFINITY)) - std::fabs(w));
    return Decided<long double>(w, slackW);
}

// |got - true value| in units of the float's last place at got.
inline double UlpError(Function f, float x, float got)
{
    const long double exact = Wide(f, x);
    const long double ulp = std::nextafter(std::fabs(got), INFINITY) - std::fabs(got);
    if (ulp == 0.0L || std::isinf(ulp))
        return 0.0;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

} // namespace correctly_rounded
