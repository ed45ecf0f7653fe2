// Computer players against each other, headless, from the start positions:
// each level against the one below it, then matches at random levels and
// tick lengths that must all end; the same ladder on generated levels with
// changing wind, who wins there among Experts, and generated levels played
// by their check. Prints the figures one per line, fields apart by spaces,
// and exits with 1 when a figure misses its target.
//   jaxo_tournament [matches] [levels]   (200 per pairing, 10000 levels unless given)
//   jaxo_tournament --levels [count]     (the generated levels alone)
//   jaxo_tournament --random [matches]   (the lines on generated levels alone, twice as many Expert matches)
#include "ComputerMatch.h"
#include "LevelSurvey.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Ten minutes of play: a match that has not ended by then is stuck.
constexpr int kMaxTicks = 24000;
// The length of a fixed tick, so kMaxTicks comes to 24000 * 0.025 = 600 seconds.
constexpr double kTickSeconds = 0.025;

// Ordered from weakest to strongest. The index into kLadder serves as the level everywhere below,
// so the names, both hit ranges and the tallies must keep the same order.
constexpr int kLevels = 4;
const ComputerLevel kLadder[kLevels] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard,
                                        ComputerLevel::Expert};
const char* const kNames[kLevels] = {"Easy", "Normal", "Hard", "Expert"};
// Per level, the share of throws that should hit, in percent.
const double kHitRange[kLevels][2] = {{10.0, 25.0}, {30.0, 50.0}, {55.0, 75.0}, {90.0, 100.0}};
// On generated levels with changing wind the Expert may miss a little more.
const double kRandomHitRange[kLevels][2] = {{10.0, 25.0}, {30.0, 50.0}, {55.0, 75.0}, {85.0, 100.0}};
constexpr double kBeatsBelow = 65.0;
constexpr double kFirstMoverRange[2] = {35.0, 65.0};
constexpr double kMostLevelMicroseconds = 1000.0;
const char* const kRandomPrefix = "Random levels, changing wind: ";
constexpr double kMinAimSeconds = 1.0;
constexpr double kMaxTurnSeconds = 3.0;

// An empty whole gives 0, which falls short of each target that has a lower bound above 0, so a
// level that never threw is reported as missed.
double Percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

// Takes a copy, so sorting leaves the caller's order alone. With an even count it returns the
// upper of the two middle values: 3 for 1, 2, 3, 4.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Sums for one level over all its pairings in a ladder. Normal and Hard play both the level below
// and the level above, so they gather throws from twice as many matches as Easy and Expert.
struct LevelTally
{
    int throws = 0;
    int hits = 0;
    int bananas = 0;
};

// A generated level and changing wind from one seed.
MatchChoices RandomChoices(std::uint64_t seed)
{
    // The same seed gives the same choices again, so a match can be repeated from its seed alone.
    return {LevelKind::Random, static_cast<std::int32_t>(CRandom(seed).Next()), WindKind::Changing};
}

// The ladder on generated levels with changing wind, each match a new level.
void RandomLadder(int matches, int firstMoverMatches, std::vector<std::string>& missed)
{
    LevelTally tally[kLevels];
    int wins[kLevels] = {};
    for (int upper = 1; upper < kLevels; ++upper)
    {
        for (int i = 0; i < matches; ++i)
        {
            // The stronger level is always player 2 here and only the first move alternates, which
            // is why a win for it is simply winner == 2 below.
            const bool upperFirst = i % 2 == 0;
            // Each pairing has its own block of seeds: 7100000 onwards for Normal against Easy,
            // 7200000 for Hard against Normal. The blocks stay apart up to 100000 matches.
            const auto seed = static_cast<std::uint64_t>(7000000 + upper * 100000 + i);
            ComputerMatch match(kLadder[upper - 1], kLadder[upper], seed, false, RandomChoices(seed), upperFirst);
            const ComputerMatch::Result r = match.Play(kMaxTicks);
            wins[upper] += r.winner == 2 ? 1 : 0;
            const int level[2] = {upper - 1, upper};
            for (int p = 0; p < 2; ++p)
            {
                tally[level[p]].throws += r.throws[p];
                tally[level[p]].hits += r.hits[p];
            }
        }
    }
    std::printf("%sHit rate per throw ", kRandomPrefix);
    for (int l = 0; l < kLevels; ++l)
    {
        const double rate = Percent(tally[l].hits, tally[l].throws);
        std::printf("  %s %.1f %%", kNames[l], rate);
        // Both ends of the range still meet the target.
        if (rate < kRandomHitRange[l][0] || rate > kRandomHitRange[l][1])
            missed.push_back(std::string(kRandomPrefix) + kNames[l] + " hit rate");
    }
    std::printf("\n");
    for (int upper = 1; upper < kLevels; ++upper)
    {
        const std::string pairing = std::string(kNames[upper]) + " beats " + kNames[upper - 1];
        // Draws and matches that ran out of ticks have winner 0. They count among the matches but
        // not as wins, so they lower this rate.
        const double rate = Percent(wins[upper], matches);
        std::printf("%s%s %.1f %% of %d matches\n", kRandomPrefix, pairing.c_str(), rate, matches);
        if (rate < kBeatsBelow)
            missed.push_back(kRandomPrefix + pairing);
    }

    int firstWins = 0;
    int draws = 0;
    for (int i = 0; i < firstMoverMatches; ++i)
    {
        // This block starts above the ladder's seeds, so with ordinary match counts the Experts
        // meet on levels of their own.
        const auto seed = static_cast<std::uint64_t>(9000000 + i);
        const bool twoFirst = i % 2 == 1;
        ComputerMatch match(ComputerLevel::Expert, ComputerLevel::Expert, seed, false, RandomChoices(seed),
                            twoFirst);
        const int winner = match.Play(kMaxTicks).winner;
        // Compares with the player who moved first, 2 in odd matches and 1 in even ones. A winner
        // of 0 equals neither.
        firstWins += winner == (twoFirst ? 2 : 1) ? 1 : 0;
        draws += winner == 0 ? 1 : 0;
    }
    const double first = Percent(firstWins, firstMoverMatches);
    // The second mover's wins are what remains: 190 first wins and 10 draws in 400 matches leave
    // 200, printed as 47.5, 50.0 and 2.5 percent. A match stopped at kMaxTicks is included in the
    // draws.
    std::printf("%sFirst mover wins %.1f %% of %d Expert matches  (second mover %.1f %%, draws %.1f %%)\n",
                kRandomPrefix, first, firstMoverMatches,
                Percent(firstMoverMatches - firstWins - draws, firstMoverMatches), Percent(draws, firstMoverMatches));
    if (first < kFirstMoverRange[0] || first > kFirstMoverRange[1])
        missed.push_back(std::string(kRandomPrefix) + "first mover");
}

void CheckLevels(int count, std::vector<std::string>& missed)
{
    // Starts at seed 1 on each run, so the levels are the same from run to run and a printed seed
    // can be looked up again.
    const LevelSurvey survey = SurveyLevels(1, count, true);
    std::printf("Generated levels checked  %d of %d playable and fair  (median %.0f \xC2\xB5s each, slowest %.0f)\n",
                survey.fair, survey.checked, survey.medianMicroseconds, survey.slowestMicroseconds);
    // One level that fails its check is enough to miss this target, while the time is judged by
    // the median, so a single slow level does not count.
    if (survey.fair != survey.checked)
        missed.push_back("generated levels");
    if (survey.medianMicroseconds > kMostLevelMicroseconds)
        missed.push_back("level generation time");
}

} // namespace

int main(int argc, char** argv)
{
    // Only the generated levels, for whoever changes the generator.
    if (argc > 1 && std::string(argv[1]) == "--levels")
    {
        // atoi gives 0 for text that is not a number, and max turns that into 1, so at least one
        // level is checked and the survey has figures to show.
        const int levels = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
        std::vector<std::string> missed;
        CheckLevels(levels, missed);
        return missed.empty() ? 0 : 1;
    }
    // Only the lines on generated levels with changing wind, for whoever tunes the computer.
    if (argc > 1 && std::string(argv[1]) == "--random")
    {
        const int matches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
        std::vector<std::string> missed;
        RandomLadder(matches, 2 * matches, missed);
        for (const std::string& m : missed)
            std::printf("Target missed: %s\n", m.c_str());
        return missed.empty() ? 0 : 1;
    }
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int levels = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;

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
            // Player 1 moves first here, so the order is changed by swapping the seats. For Expert
            // against Hard, Expert is player 1 when i is 0 and Hard is when i is 1.
            const int first = upperFirst ? upper : upper - 1;
            const int second = upperFirst ? upper - 1 : upper;
            ComputerMatch match(kLadder[first], kLadder[second],
                                static_cast<std::uint64_t>(upper * 100000 + i), false);
            const ComputerMatch::Result r = match.Play(kMaxTicks);
            wins[upper] += r.winner == (upperFirst ? 1 : 2) ? 1 : 0;
            // Maps each seat back to its ladder index, so the counts reach the right level
            // whichever side it played.
            const int level[2] = {first, second};
            for (int p = 0; p < 2; ++p)
            {
                tally[level[p]].throws += r.throws[p];
                tally[level[p]].hits += r.hits[p];
                tally[level[p]].bananas += r.bananasThrown[p];
            }
            // Turns and aiming times are pooled over all levels, so the limits on them further
            // down hold for the whole ladder and not per level.
            turnSeconds.insert(turnSeconds.end(), r.turnSeconds.begin(), r.turnSeconds.end());
            for (int ticks : r.turnTicks)
                turnLengths.push_back(ticks * kTickSeconds);
            for (int ticks : r.aimMoveTicks)
                aimSeconds.push_back(ticks * kTickSeconds);
        }
    }

    // These matches are judged only by whether they end. Ticks of uneven length try the game's
    // timing in ways the fixed tick does not.
    int stalls = 0;
    for (int i = 0; i < matches; ++i)
    {
        const auto seed = static_cast<std::uint64_t>(1000 + i);
        const auto level = [&](int k)
        {
            // Dividing by 1 and by 3 makes the two levels change at different paces. Seed 1000
            // gives index 0 and 333 % 4 = 1, so Easy against Normal; the pairs repeat after twelve
            // seeds.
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
        // Compares the two means by cross-multiplying, which needs no division by a throw count
        // that may be 0. With 300 bananas in 100 throws against 500 in 200, 300 * 200 = 60000
        // exceeds 500 * 100 = 50000, so the bunch grows. Equal means do not pass.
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
    // Without any throws the least time is 0 and the target is missed, so a ladder in which nobody
    // aims cannot pass.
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
    // The limit holds for every single turn. One of 120 ticks, exactly 3 seconds, still passes;
    // 121 ticks do not.
    if (over > 0)
        missed.push_back("turn length");
    // For information only: the figure depends on the machine, so no target is tied to it.
    std::printf("Computer work per turn  %5.2f ms median (processor time)\n", Median(turnSeconds) * 1000.0);
    std::printf("Random levels and tick lengths  %d of %d matches ended  %d stalls\n", matches - stalls,
                matches, stalls);
    if (stalls > 0)
        missed.push_back("stalls");
    // Both add to the same list of missed targets, so the summary and the exit code cover the
    // fixed level and the generated ones together.
    RandomLadder(matches, 2 * matches, missed);
    CheckLevels(levels, missed);
    if (missed.empty())
        std::printf("Every target met\n");
    for (const std::string& m : missed)
        std::printf("Target missed: %s\n", m.c_str());
    return missed.empty() ? 0 : 1;
}
