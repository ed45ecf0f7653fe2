/*
 * Measures time steps as differences between readings of one replaceable millisecond clock that
 * the timers share. Start stores a reading; Tick takes a new one and keeps it as the base of the
 * next step, so no time is lost between ticks.
 */
#include "HZR_Timer.h"

#include <chrono>

namespace
{

std::int32_t SteadyMilliseconds()
{
    // Fixed on the first call, before the second reading is taken, so the count starts near 0.
    static const auto origin = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - origin;
    const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Wraps like a 32-bit millisecond counter; Tick takes differences modulo 2^32.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count));
}

std::function<std::int32_t()>& ClockSource()
{
    static std::function<std::int32_t()> source;
    return source;
}

} // namespace

void HZR_Timer::SetClockSource(std::function<std::int32_t()> source)
{
    ClockSource() = std::move(source);
}

std::int32_t HZR_Timer::Now()
{
    const auto& source = ClockSource();
    return source ? source() : SteadyMilliseconds();
}

HZR_Timer& HZR_Timer::Start()
{
    reading = Now();
    return *this;
}

float HZR_Timer::Tick()
{
    const std::int32_t now = Now();
    // Modulo 2^32, so a wrapped clock still gives the true, positive step.
    const auto elapsed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(reading));
    // A reading of 2147483647 followed by -2147483648 gives an elapsed 1 here, hence 0.001
    // seconds.
    const float seconds = static_cast<float>(elapsed) / 1000.0f;
    reading = now;
    lastElapsed = elapsed;
    return seconds;
}
