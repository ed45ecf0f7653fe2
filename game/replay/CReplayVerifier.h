#pragma once

#include "MatchRecord.h"

#include <cstdint>
#include <string>

// Re-simulates a recorded match without a window, device, sound or clock
// (the ticks' lengths are in the record) and checks what the file says
// against what the play gives: the mode its first tick chose, each turn's end and state, that
// the match runs to its last tick and ends as recorded, and the final state.
// Names the first thing that differs.
class CReplayVerifier
{
public:
    struct Result
    {
        bool matches = false;
        std::uint32_t ticks = 0;
        std::int64_t milliseconds = 0;
        std::uint64_t finalHash = 0;
        // Each hero's health after the last tick (below 0 when the last
        // bunch hit harder than was left).
        int healthOne = 0;
        int healthTwo = 0;
        // Why it does not match; empty when it does.
        std::string reason;
    };

    static Result Run(const MatchRecord& record);
};
