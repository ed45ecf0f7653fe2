#pragma once

#include "CComputerPlayer.h"
#include "CRandom.h"
#include "MatchChoices.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameInput;
class CGameWorld;

// One match between two computer players, headless on a stepped clock:
// what the tournament counts.
class ComputerMatch
{
public:
    struct Result
    {
        bool over = false;
        // 1 or 2; 0 for a draw or a match that did not end.
        int winner = 0;
        int ticks = 0;
        // Per player: throws released and throws that hit.
        int throws[2] = {0, 0};
        int hits[2] = {0, 0};
        // Whether each player's first throw hit (false when there was none).
        bool firstHit[2] = {false, false};
        // Per player: bananas in the bunches thrown.
        int bananasThrown[2] = {0, 0};
        // Per throw: ticks from the aim marker's appearance to its last move
        // before the release.
        std::vector<int> aimMoveTicks;
        // Per computer turn: processor seconds of the computer's own work (planning
        // included) and ticks outside the fixed phases.
        std::vector<double> turnSeconds;
        std::vector<int> turnTicks;
    };

    // randomTicks: each tick lasts 5 to 90 ms instead of 25. On the level
    // and wind chosen; twoFirst: player 2 moves first.
    ComputerMatch(ComputerLevel one, ComputerLevel two, std::uint64_t seed, bool randomTicks,
                  const MatchChoices& choices = {}, bool twoFirst = false);
    ~ComputerMatch();

    Result Play(int maxTicks);

private:
    std::unique_ptr<CGameWorld> world;
    std::unique_ptr<CGameInput> input;
    CComputerPlayer players[2];
    CRandom tickLengths;
    bool randomTicks;
    MatchChoices choices;
    bool twoFirst;
};
