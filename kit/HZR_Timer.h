#pragma once

#include <cstdint>
#include <functional>

// A millisecond stopwatch: Tick returns the seconds since the previous Start or Tick.
class HZR_Timer
{
public:
    HZR_Timer& Start();
    float Tick();
    // The milliseconds the last Tick measured (a replay repeats them exactly).
    std::int32_t LastMilliseconds() const { return lastElapsed; }

    // Replaces the millisecond clock (tests step time by hand). An empty
    // function restores the monotonic clock.
    static void SetClockSource(std::function<std::int32_t()> source);
    static std::int32_t Now();

private:
    std::int32_t reading = 0;
    std::int32_t lastElapsed = 0;
};
