// Computer players against each other, headless, from the start positions:
// each level against the one below it, then matches at random levels and
// tick lengths that must all end. Prints the ladder's figures one per line,
// fields apart by spaces, and exits with 1 when a figure misses its target.
//   jaxo_tournament [matches]      (200 per pairing unless given)
#include "ComputerMatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Ten minutes of play: a match that has not ended by then is stuck.
constexpr int kMaxTicks = 24000;
constexpr double kTickSeconds = 0.025;

constexpr int kLevels = 4;
const ComputerLevel kLadder[kLevels] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard,
                                        ComputerLevel::Expert};
const char* const kNames[kLevels] = {"Easy", "Normal", "Hard", "Expert"};
// Per level, the share of throws that should hit, in percent.
const double kHitRange[kLevels][2] = {{10.0, 25.0}, {30.0, 50.0}, {55.0, 75.0}, {90.0, 100.0}};
constexpr double kBeatsBelow = 65.0;
constexpr double kMinAimSeconds = 1.0;
constexpr double kMaxTurnSeconds = 3.0;

double Percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct LevelTally
{
    int throws = 0;
    int hits = 0;
    int bananas = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    LevelTally tally[kLevels];
    int wins[kLevels] = {};
    std::vector<double> turnSeconds;
    std::vector<double> turnLengths;
    std::vector<double> aimSeconds;
    for (int upper = 1; upper < kLevels; ++upper)
    {
        for (int i = 0; i < matches; ++i)
        {
            // The stronger moves first in every other match.
            const bool upperFirst = i % 2 == 0;
            const int first = upperFirst ? upper : upper - 1;
            const int second = upperFirst ? upper - 1 : upper;
            ComputerMatch match(kLadder[first], kLadder[second],
                                static_cast<std::uint64_t>(upper * 100000 + i), false);
            const ComputerMatch::Result r = match.Play(kMaxTicks);
            wins[upper] += r.winner == (upperFirst ? 1 : 2) ? 1 : 0;
            const int level[2] = {first, second};
            for (int p = 0; p < 2; ++p)
            {
                tally[level[p]].throws += r.throws[p];
                tally[level[p]].hits += r.hits[p];
                tally[level[p]].bananas += r.bananasThrown[p];
            }
            turnSeconds.insert(turnSeconds.end(), r.turnSeconds.begin(), r.turnSeconds.end());
            for (int ticks : r.turnTicks)
                turnLengths.push_back(ticks * kTickSeconds);
            for (int ticks : r.aimMoveTicks)
                aimSeconds.push_back(ticks * kTickSeconds);
        }
    }

    int stalls = 0;
    for (int i = 0; i < matches; ++i)
    {
        const auto seed = static_cast<std::uint64_t>(1000 + i);
        const auto level = [&](int k)
        {
            return kLadder[(seed / k) % kLevels];
        };
        ComputerMatch match(level(1), level(3), seed, true);
        stalls += match.Play(kMaxTicks).over ? 0 : 1;
    }

    std::vector<std::string> missed;
    std::printf("Hit rate per throw ");
    for (int l = 0; l < kLevels; ++l)
    {
        const double rate = Percent(tally[l].hits, tally[l].throws);
        std::printf("  %s %.1f %%", kNames[l], rate);
        if (rate < kHitRange[l][0] || rate > kHitRange[l][1])
            missed.push_back(std::string(kNames[l]) + " hit rate");
    }
    std::printf("\nBunch size, mean    ");
    for (int l = 0; l < kLevels; ++l)
    {
        std::printf("  %s %.2f", kNames[l],
                    tally[l].throws > 0 ? double(tally[l].bananas) / tally[l].throws : 0.0);
        const bool grows =
            l == 0 || tally[l].bananas * tally[l - 1].throws > tally[l - 1].bananas * tally[l].throws;
        if (!grows)
            missed.push_back(std::string(kNames[l]) + " bunch size");
    }
    std::printf("\n");
    for (int upper = 1; upper < kLevels; ++upper)
    {
        const std::string pairing = std::string(kNames[upper]) + " beats " + kNames[upper - 1];
        const double rate = Percent(wins[upper], matches);
        std::printf("%-20s%5.1f %% of %d matches\n", pairing.c_str(), rate, matches);
        if (rate < kBeatsBelow)
            missed.push_back(pairing);
    }
    std::sort(aimSeconds.begin(), aimSeconds.end());
    const double aimLeast = aimSeconds.empty() ? 0.0 : aimSeconds.front();
    std::printf("Aim marker moving   %5.2f s at least  %5.2f s median  of %d throws\n", aimLeast,
                Median(aimSeconds), static_cast<int>(aimSeconds.size()));
    if (aimLeast < kMinAimSeconds)
        missed.push_back("aim marker moving");
    std::sort(turnLengths.begin(), turnLengths.end());
    const double longest = turnLengths.empty() ? 0.0 : turnLengths.back();
    const auto over =
        std::count_if(turnLengths.begin(), turnLengths.end(), [](double s) { return s > kMaxTurnSeconds; });
    std::printf("Turn outside the fixed phases  %4.2f s median  %4.2f s at most  %d of %d over 3 s\n",
                Median(turnLengths), longest, static_cast<int>(over), static_cast<int>(turnLengths.size()));
    if (over > 0)
        missed.push_back("turn length");
    std::printf("Computer work per turn  %5.2f ms median (processor time)\n", Median(turnSeconds) * 1000.0);
    std::printf("Random levels and tick lengths  %d of %d matches ended  %d stalls\n", matches - stalls,
                matches, stalls);
    if (stalls > 0)
        missed.push_back("stalls");
    if (missed.empty())
        std::printf("Every target met\n");
    for (const std::string& m : missed)
        std::printf("Target missed: %s\n", m.c_str());
    return missed.empty() ? 0 : 1;
}
