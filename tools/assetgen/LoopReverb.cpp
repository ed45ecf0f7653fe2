/*
 * Feeds each sample to four parallel damped combs, averages them after two all-passes in series,
 * and returns the echoes without the dry sound. Filter state carries over from pass to pass while
 * `wet` is overwritten, so only the last pass survives. Delays are counted in samples, so their
 * times change with the sample rate.
 */
#include "LoopReverb.h"

#include <array>
#include <cstddef>

namespace
{

class DampedComb
{
public:
    explicit DampedComb(std::size_t delay) : buffer(delay, 0.0) {}

    double Process(double x)
    {
        const double y = buffer[pos];
        // A low-pass inside the feedback path makes high notes fade faster than low ones. Its gain
        // is at most 1, so kFeedback below 1 is what makes the echoes die away.
        low = y * (1.0 - kDamp) + low * kDamp;
        buffer[pos] = x + low * kFeedback;
        pos = (pos + 1) % buffer.size();
        return y;
    }

private:
    static constexpr double kFeedback = 0.8;
    static constexpr double kDamp = 0.35;
    std::vector<double> buffer;
    std::size_t pos = 0;
    double low = 0.0;
};

class AllPass
{
public:
    explicit AllPass(std::size_t delay) : buffer(delay, 0.0) {}

    double Process(double x)
    {
        const double delayed = buffer[pos];
        // A single 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one delay apart.
        const double y = delayed - x;
        buffer[pos] = x + delayed * 0.5;
        pos = (pos + 1) % buffer.size();
        return y;
    }

private:
    std::vector<double> buffer;
    std::size_t pos = 0;
};

} // namespace

std::vector<double> LoopReverb::Wet(const std::vector<double>& loop)
{
    // Mutually prime delays, about 25-31 ms at the game's rate.
    std::array<DampedComb, 4> combs{DampedComb(557), DampedComb(593), DampedComb(641), DampedComb(677)};
    std::array<AllPass, 2> allPasses{AllPass(113), AllPass(277)};
    std::vector<double> wet(loop.size());
    // The combs die away to nothing well within one pass, so after the first
    // pass the state no longer remembers the silent start.
    constexpr int kPasses = 3;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        for (std::size_t i = 0; i < loop.size(); ++i)
        {
            double sum = 0.0;
            for (DampedComb& comb : combs)
                sum += comb.Process(loop[i]);
            for (AllPass& allPass : allPasses)
                sum = allPass.Process(sum);
            wet[i] = sum * 0.25;
        }
    }
    return wet;
}
