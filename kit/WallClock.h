#pragma once

#include <chrono>
#include <cstdint>

// Seconds since 1970 by the calendar clock: when a match was played, for
// its replay's name and for keeping the newest. Never an input to the game.
inline std::int64_t WallClockSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
