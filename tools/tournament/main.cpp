// Computer players against each other, headless: how often Hard beats Easy,
// how often Hard's first throw hits, how often Easy hits at all, and whether
// matches at random levels and tick lengths all end.
//   jaxo_tournament [matches]      (200 unless given)
#include "ComputerMatch.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// Ten minutes of play: a match that has not ended by then is stuck.
constexpr int kMaxTicks = 24000;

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

} // namespace

int main(int argc, char** argv)
{
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    HZRD3D_GraphicsSystem::GetInstance().CreateHeadlessContext()->SetRecording(false);

    int hardWins = 0;
    int hardFirstHits = 0;
    int easyThrows = 0;
    int easyHits = 0;
    std::vector<double> turnSeconds;
    std::vector<double> turnLengths;
    for (int i = 0; i < matches; ++i)
    {
        // Hard moves first in every other match.
        const bool hardFirst = i % 2 == 0;
        ComputerMatch match(hardFirst ? ComputerLevel::Hard : ComputerLevel::Easy,
                            hardFirst ? ComputerLevel::Easy : ComputerLevel::Hard,
                            static_cast<std::uint64_t>(i), false);
        const ComputerMatch::Result r = match.Play(kMaxTicks);
        const int hard = hardFirst ? 0 : 1;
        hardWins += r.winner == hard + 1 ? 1 : 0;
        hardFirstHits += r.firstHit[hard] ? 1 : 0;
        easyThrows += r.throws[1 - hard];
        easyHits += r.hits[1 - hard];
        turnSeconds.insert(turnSeconds.end(), r.turnSeconds.begin(), r.turnSeconds.end());
        for (int ticks : r.turnTicks)
            turnLengths.push_back(ticks * 0.025);
    }

    int stalls = 0;
    int ended = 0;
    for (int i = 0; i < matches; ++i)
    {
        const auto seed = static_cast<std::uint64_t>(1000 + i);
        const auto level = [&](int k)
        {
            return static_cast<ComputerLevel>((seed / k) % 3);
        };
        ComputerMatch match(level(1), level(3), seed, true);
        const ComputerMatch::Result r = match.Play(kMaxTicks);
        ended += r.over ? 1 : 0;
        stalls += r.over ? 0 : 1;
    }

    std::printf("Hard beats Easy:              %5.1f %% of %d matches\n", Percent(hardWins, matches),
                matches);
    std::printf("Hard's first throw hits:      %5.1f %% of %d seeds\n", Percent(hardFirstHits, matches),
                matches);
    std::printf("Easy's throws that hit:       %5.1f %% of %d throws\n", Percent(easyHits, easyThrows),
                easyThrows);
    std::printf("Computer work per turn:       %5.2f ms median (processor time)\n",
                Median(turnSeconds) * 1000.0);
    std::sort(turnLengths.begin(), turnLengths.end());
    const auto over = std::count_if(turnLengths.begin(), turnLengths.end(), [](double s) { return s > 3.0; });
    std::printf("Turn outside the fixed phases: %4.2f s median, %4.2f s at most, %d of %d over 3 s\n",
                Median(turnLengths), turnLengths.empty() ? 0.0 : turnLengths.back(), static_cast<int>(over),
                static_cast<int>(turnLengths.size()));
    std::printf("Random levels and tick lengths: %d of %d matches ended, %d stalls, 0 crashes\n", ended,
                matches, stalls);
    HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
    return stalls == 0 ? 0 : 1;
}
