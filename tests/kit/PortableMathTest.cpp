/*
 * Checks the project's own maths functions, in two degrees of strictness. SinF and CosF must match
 * the correctly rounded result bit for bit, over a large random sample and at chosen hard values.
 * The double functions are only held close to the C library. Both samples use fixed seeds.
 */
#include "CorrectlyRounded.h"
#include "PortableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace
{

using correctly_rounded::Function;

float Portable(Function f, float x)
{
    return f == Function::Sin ? portable::SinF(x) : portable::CosF(x);
}

// A million floats: half from every bit pattern, half from the angles a
// match reaches (below 4096 in size), against the correctly rounded result.
TEST(PortableMath, SinAndCosAreCorrectlyRoundedOnASampledMillion)
{
    // The standard fixes the output of this generator, so every platform checks the same floats
    // and a failure can be repeated.
    std::mt19937 random(20261216);
    int differing = 0;
    int checked = 0;
    for (int i = 0; i < 500000; ++i)
    {
        const float anyFloat = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // 0x45800000 is the bit pattern of 4096.0f. Patterns below it are the non-negative floats
        // under 4096, spread evenly over the bit patterns and so crowded towards small values.
        const float angle = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x45800000u));
        for (const float x : {anyFloat, angle})
        {
            // NaN inputs are left to the special values test.
            if (std::isnan(x))
                continue;
            for (const Function f : {Function::Sin, Function::Cos})
            {
                const auto want = correctly_rounded::Of(f, x);
                ++checked;
                // Comparing bits tells -0 from +0, which == would not. An input for which the
                // reference gives no value is skipped here, though checked has already counted it.
                if (want &&
                    std::bit_cast<std::uint32_t>(Portable(f, x)) != std::bit_cast<std::uint32_t>(*want))
                {
                    // Reports the first five mismatches in full and only counts the rest, so a
                    // broken function does not flood the output.
                    if (++differing <= 5)
                        ADD_FAILURE() << (f == Function::Sin ? "sin(" : "cos(") << std::hexfloat << x
                                      << ") = " << Portable(f, x) << ", correctly rounded " << *want;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST(PortableMath, SpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The sign of zero must survive, and only the bits show it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(portable::SinF(-0.0f)), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(portable::CosF(-0.0f), 1.0f);
    const float tiny = std::numeric_limits<float>::denorm_min();
    // For the smallest floats the sine rounds to the argument itself.
    EXPECT_EQ(portable::SinF(-tiny), -tiny);
    EXPECT_EQ(portable::CosF(tiny), 1.0f);
    for (const float x : {inf, -inf, nan})
    {
        EXPECT_TRUE(std::isnan(portable::SinF(x))) << x;
        EXPECT_TRUE(std::isnan(portable::CosF(x))) << x;
    }
    // Within 2^-54 of a rounding boundary: the double computation alone
    // rounds it the wrong way.
    EXPECT_EQ(portable::SinF(0x1.33333p+13f), -0x1.63f4bap-2f);
    // Negating the argument must flip only the sign, even in this hard case.
    EXPECT_EQ(portable::SinF(-0x1.33333p+13f), 0x1.63f4bap-2f);
    EXPECT_EQ(portable::CosF(-0x1.3170fp+63f), 0x1.fe2976p-1f);
    EXPECT_EQ(portable::CosF(0x1.2b9622p+67f), 0x1.f0285ep-1f);
    EXPECT_TRUE(std::isnan(portable::Log(-1.0)));
    EXPECT_EQ(portable::Log(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(portable::Log(1.0), 0.0);
    // Both arguments are so large that the result rounds to the same double next to pi / 2.
    EXPECT_EQ(portable::Atan(std::numeric_limits<double>::infinity()), portable::Atan(1e300));
    EXPECT_EQ(portable::Atan(-0.0), -0.0);
}

// The double functions only need to agree everywhere; they stay within a
// couple of units in the last place of the C library's over the computer
// player's ranges.
TEST(PortableMath, DoubleFunctionsStayCloseToTheLibrary)
{
    struct Case
    {
        const char* name;
        double (*ours)(double);
        double (*library)(double);
        double lo, hi;
    };
    // The standard functions are overloaded, so the lambdas pick the double version and convert to
    // plain function pointers.
    const Case cases[] = {
        {"sin", portable::Sin, [](double x) { return std::sin(x); }, -20.0, 20.0},
        {"cos", portable::Cos, [](double x) { return std::cos(x); }, -20.0, 20.0},
        {"atan", portable::Atan, [](double x) { return std::atan(x); }, -1e3, 1e3},
        {"log", portable::Log, [](double x) { return std::log(x); }, 1e-12, 1.0},
    };
    // One generator serves all cases in turn, so adding or moving a case changes the samples of
    // those after it. How the distribution maps its output to doubles is up to the library.
    std::mt19937_64 random(7);
    for (const Case& c : cases)
    {
        std::uniform_real_distribution<double> in(c.lo, c.hi);
        double worst = 0.0;
        for (int i = 0; i < 100000; ++i)
        {
            const double x = in(random);
            const double want = c.library(x);
            // The gap between the expected value and the next double away from zero. Just above 1
            // it is 2^-52, so the limit of 2.0 there allows an error of 2^-51.
            const double ulp = std::nextafter(std::fabs(want), INFINITY) - std::fabs(want);
            worst = std::max(worst, std::fabs(c.ours(x) - want) / ulp);
        }
        EXPECT_LE(worst, 2.0) << c.name;
    }
}

} // namespace
