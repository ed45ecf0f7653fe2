#pragma once

#include "MatchStart.h"

#include <cstdint>
#include <vector>

// How a recorded match ended.
enum class MatchEnd : std::uint8_t
{
    GameOver = 1,
    Reset = 2,
    // Saved on demand while still under way.
    InProgress = 3,
};

// One match as played: what it inherited at its Start, then its ticks, each
// the exact milliseconds its world step measured and the whole input it was
// given (TickStreamWriter's encoding), and the hash of the world (StateHash)
// after the last one.
struct MatchRecord
{
    // The mode chosen last before or during the match (0: two players).
    std::uint8_t gameMode = 0;
    MatchEnd end = MatchEnd::GameOver;
    // When the match started, seconds since 1970 (UTC).
    std::int64_t startTime = 0;
    MatchStart start;
    std::uint32_t ticks = 0;
    std::vector<std::uint8_t> stream;
    std::uint64_t finalHash = 0;
};
