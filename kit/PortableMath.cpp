#include "PortableMath.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace portable
{
namespace
{

using U128 = unsigned __int128;

// pi/2 as a sum of two doubles.
constexpr double kHalfPiHi = 0x1.921fb54442d18p0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// 2/pi to 384 bits, behind a zero word: the bits a float's reduction needs.
constexpr std::uint64_t kTwoOverPi[] = {
    0,
    0xA2F9836E4E441529u,
    0xFC2757D1F534DDC0u,
    0xDB6295993C439041u,
    0xFE5163ABDEBBC561u,
    0xB7246E3A424DD2E0u,
    0x06492EEA09D1921Cu,
};

struct Pair
{
    double hi;
    double lo;
};

double TwoPow(int k)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + k) << 52);
}

// a * b exactly as hi + lo (Dekker), so no fused multiply-add is needed.
Pair TwoProduct(double a, double b)
{
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double ta = kSplitter * a;
    const double ah = ta - (ta - a);
    const double al = a - ah;
    const double tb = kSplitter * b;
    const double bh = tb - (tb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// Taylor series to the 17th and 18th power: below 2^-62 off for |r| <= pi/4.
double SinTail(double z)
{
    constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0, s9 = 1.0 / 362880.0;
    constexpr double s11 = -1.0 / 39916800.0, s13 = 1.0 / 6227020800.0, s15 = -1.0 / 1307674368000.0;
    constexpr double s17 = 1.0 / 355687428096000.0;
    return s3 + z * (s5 + z * (s7 + z * (s9 + z * (s11 + z * (s13 + z * (s15 + z * s17))))));
}

double CosTail(double z)
{
    constexpr double c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0, c10 = -1.0 / 3628800.0;
    constexpr double c12 = 1.0 / 479001600.0, c14 = -1.0 / 87178291200.0, c16 = 1.0 / 20922789888000.0;
    constexpr double c18 = -1.0 / 6402373705728000.0;
    return c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * (c16 + z * c18))))));
}

// sin and cos of hi + lo (|lo| tiny against hi), rounded once at the end
// as far as possible.
double SinOf(Pair r)
{
    // Keeps the sign of a zero.
    if (r.hi == 0.0 && r.lo == 0.0)
        return r.hi;
    const double z = r.hi * r.hi;
    return r.hi + (r.hi * z * SinTail(z) + r.lo * (1.0 - 0.5 * z));
}

double CosOf(Pair r)
{
    const Pair z = TwoProduct(r.hi, r.hi);
    const double half = 0.5 * z.hi;
    const double w = 1.0 - half;
    const double tail = ((1.0 - w) - half) - 0.5 * z.lo + (z.hi * z.hi * CosTail(z.hi) - r.lo * r.hi);
    return w + tail;
}

struct Reduced
{
    unsigned quadrant;
    Pair r;
};

// A float of at least 0.78125 (given by its bits, sign cleared) as
// (quadrant + f) * pi/2 with |f| <= 1/2: the float's 24-bit significand
// times a 128-bit window of 2/pi, in integers, so the whole float range
// reduces with about 100 bits to spare.
Reduced ReduceFloat(std::uint32_t bits)
{
    const int exponent = static_cast<int>(bits >> 23);
    const std::uint64_t significand = (bits & 0x7FFFFFu) | 0x800000u;
    // x = significand * 2^(exponent - 150); the window starts at the bit of
    // 2/pi worth 2^(exponent - 151), so the product's top two bits are the
    // quadrant and the rest the fraction.
    const int start = exponent - 88;
    const int word = start >> 6;
    const int offset = start & 63;
    U128 window = (static_cast<U128>(kTwoOverPi[word]) << (64 + offset)) |
                  (static_cast<U128>(kTwoOverPi[word + 1]) << offset);
    if (offset != 0)
        window |= static_cast<U128>(kTwoOverPi[word + 2] >> (64 - offset));
    const U128 product = significand * window;

    unsigned quadrant = static_cast<unsigned>(product >> 126);
    U128 fraction = product << 2;
    const bool negative = (fraction >> 127) != 0;
    if (negative)
    {
        quadrant += 1;
        fraction = ~fraction + 1;
    }
    if (fraction == 0)
        return {quadrant & 3u, {0.0, 0.0}};

    const auto high = static_cast<std::uint64_t>(fraction >> 64);
    const int shift =
        high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(fraction));
    fraction <<= shift;
    const auto top = static_cast<std::uint64_t>(fraction >> 64);
    const auto bottom = static_cast<std::uint64_t>(fraction);
    // The top 53 bits and the next 53, each converted exactly.
    const double fHi = static_cast<double>(top >> 11) * TwoPow(-53 - shift);
    const std::uint64_t rest = ((top & 0x7FFu) << 53) | (bottom >> 11);
    const double fLo = static_cast<double>(rest >> 11) * TwoPow(-106 - shift);

    const Pair p = TwoProduct(fHi, kHalfPiHi);
    double lo = p.lo + (fHi * kHalfPiLo + fLo * kHalfPiHi);
    const double hi = p.hi + lo;
    lo -= hi - p.hi;
    return negative ? Reduced{quadrant & 3u, {-hi, -lo}} : Reduced{quadrant & 3u, {hi, lo}};
}

// Rounds to the nearest integer (ties to even) for |t| < 2^51.
double RoundToInteger(double t)
{
    constexpr double kShifter = 0x1.8p52;
    return (t + kShifter) - kShifter;
}

// Cody and Waite: pi/2 in three 33-bit parts, each product with the
// quotient exact while it stays below 2^20.
Reduced ReduceDouble(double x)
{
    if (x <= kQuarterPi && x >= -kQuarterPi)
        return {0u, {x, 0.0}};
    constexpr double kTwoOverPiD = 0x1.45f306dc9c883p-1;
    constexpr double p1 = 0x1.921fb544p0;
    constexpr double p2 = 0x1.0b4611a6p-34;
    constexpr double p3 = 0x1.3198a2e037073p-69;
    const double k = RoundToInteger(x * kTwoOverPiD);
    const double r = ((x - k * p1) - k * p2) - k * p3;
    const auto quadrant = static_cast<unsigned>(static_cast<std::int64_t>(k) & 3);
    return {quadrant, {r, 0.0}};
}

double SinOfQuadrant(const Reduced& x)
{
    switch (x.quadrant)
    {
    case 0:
        return SinOf(x.r);
    case 1:
        return CosOf(x.r);
    case 2:
        return -SinOf(x.r);
    default:
        return -CosOf(x.r);
    }
}

double CosOfQuadrant(const Reduced& x)
{
    switch (x.quadrant)
    {
    case 0:
        return CosOf(x.r);
    case 1:
        return -SinOf(x.r);
    case 2:
        return -CosOf(x.r);
    default:
        return SinOf(x.r);
    }
}

constexpr std::uint32_t kFloatInfinity = 0x7F800000u;
// The magnitudes whose sine or cosine lies within about 2^-54 of a rounding
// boundary, closer than the double computation can tell: all there are among
// the 2^31 finite magnitudes (tools/trigcheck checks every one).
struct HardCase
{
    std::uint32_t magnitude;
    double value;
};
constexpr HardCase kSinHardCases[] = {{0x46199998u, -0x1.63f4bap-2}};
constexpr HardCase kCosHardCases[] = {{0x5F18B878u, 0x1.fe2976p-1}, {0x6115CB11u, 0x1.f0285ep-1}};

template <std::size_t N>
const HardCase* FindHardCase(const HardCase (&table)[N], std::uint32_t magnitude)
{
    for (const HardCase& c : table)
    {
        if (c.magnitude == magnitude)
            return &c;
    }
    return nullptr;
}

// 0.78125: below it no reduction is needed.
constexpr std::uint32_t kFloatNoReduction = 0x3F480000u;

} // namespace

float SinF(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= kFloatInfinity)
        return x - x;
    if (magnitude < kFloatNoReduction)
        return static_cast<float>(SinOf({static_cast<double>(x), 0.0}));
    const HardCase* hard = FindHardCase(kSinHardCases, magnitude);
    const double y = hard != nullptr ? hard->value : SinOfQuadrant(ReduceFloat(magnitude));
    return static_cast<float>((bits >> 31) != 0 ? -y : y);
}

float CosF(float x)
{
    const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu;
    if (magnitude >= kFloatInfinity)
        return x - x;
    if (magnitude < kFloatNoReduction)
        return static_cast<float>(CosOf({static_cast<double>(x), 0.0}));
    if (const HardCase* hard = FindHardCase(kCosHardCases, magnitude))
        return static_cast<float>(hard->value);
    return static_cast<float>(CosOfQuadrant(ReduceFloat(magnitude)));
}

double Sin(double x)
{
    if (x - x != 0.0)
        return x - x;
    return SinOfQuadrant(ReduceDouble(x));
}

double Cos(double x)
{
    if (x - x != 0.0)
        return x - x;
    return CosOfQuadrant(ReduceDouble(x));
}

double Atan(double x)
{
    if (x != x)
        return x;
    const bool negative = x < 0.0;
    double t = negative ? -x : x;
    double base = 0.0;
    bool inverted = false;
    if (t > 1.0)
    {
        // atan(t) = pi/2 - atan(1/t); infinity gives pi/2.
        t = 1.0 / t;
        inverted = true;
    }
    constexpr double kTanTwelfthPi = 0.2679491924311227;
    constexpr double kSqrt3 = 1.7320508075688772935;
    constexpr double kSixthPi = 0.52359877559829887308;
    if (t > kTanTwelfthPi)
    {
        // atan(t) = pi/6 + atan((t*sqrt3 - 1) / (sqrt3 + t)).
        t = (t * kSqrt3 - 1.0) / (kSqrt3 + t);
        base = kSixthPi;
    }
    // |t| <= tan(pi/12): the series to the 31st power is below 2^-57 off.
    const double z = t * t;
    double sum = 0.0;
    for (int n = 31; n >= 3; n -= 2)
    {
        const double term = 1.0 / static_cast<double>(n);
        sum = ((n / 2) % 2 == 0 ? term : -term) + z * sum;
    }
    double result = base + (t + t * z * sum);
    if (inverted)
        result = (kHalfPiHi - result) + kHalfPiLo;
    return negative ? -result : result;
}

double Log(double x)
{
    if (x != x || x < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0)
        return -std::numeric_limits<double>::infinity();
    if (x - x != 0.0)
        return x;
    int exponent = 0;
    if (x < 0x1p-1022)
    {
        x *= 0x1p54;
        exponent = -54;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    exponent += static_cast<int>(bits >> 52) - 1023;
    // The significand in [sqrt(1/2), sqrt(2)).
    double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
    if (m > 1.4142135623730951)
    {
        m *= 0.5;
        exponent += 1;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716: the series
    // to the 25th power is below 2^-60 off.
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    double sum = 0.0;
    for (int n = 25; n >= 3; n -= 2)
        sum = 1.0 / static_cast<double>(n) + z * sum;
    const double logM = 2.0 * s + 2.0 * s * z * sum;
    // ln 2 in two parts, the first short enough that exponent * it is exact.
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    const double e = static_cast<double>(exponent);
    return e * kLn2Hi + (e * kLn2Lo + logM);
}

} // namespace portable
