#pragma once

#include "MatchRecord.h"

#include <cstdint>
#include <string>

// Re-simulates a recorded match without a window (a headless device, no
// sound, a stepped clock) and compares the final state with the recorded
// hash. Uses the process's graphics system and clock while it runs.
class CReplayVerifier
{
public:
    struct Result
    {
        bool matches = false;
        std::uint32_t ticks = 0;
        std::int64_t milliseconds = 0;
        std::uint64_t finalHash = 0;
        // Why it does not match; empty when it does.
        std::string reason;
    };

    static Result Run(const MatchRecord& record);
};
