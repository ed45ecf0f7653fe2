#include "HZR_Timer.h"

#include <chrono>

namespace
{

std::int32_t SteadyMilliseconds()
{
    static const auto origin = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - origin;
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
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
    const float seconds = static_cast<float>(now - reading) / 1000.0f;
    reading = now;
    return seconds;
}
