#include "PlaybackBuffer.h"

#include <algorithm>
#include <limits>

namespace
{
// How long a fast arrival counts as the path's best.
constexpr std::int64_t kWindowMs = 5000;
// Jitter samples between two changes of the delay.
constexpr std::size_t kSamplesPerAdjust = 40;
// The share of lone arrivals the buffer covers, and room above it: the
// rest, late now and then, play as they come.
constexpr std::size_t kCoveredPercent = 75;
constexpr std::int64_t kMarginMs = 20;
} // namespace

void PlaybackBuffer::Arrived(std::int64_t now, std::int64_t clock)
{
    const std::int64_t offset = now - clock;
    while (!window.empty() && window.front().at < now - kWindowMs)
        window.pop_front();
    // Only samples that may still become the best are kept.
    while (!window.empty() && window.back().offset >= offset)
        window.pop_back();
    window.push_back({now, offset});
    best = window.front().offset;
    const bool burst = now - lastArrival <= kBurstMs;
    lastArrival = now;
    if (burst)
        return;
    jitter.push_back(offset - best);
    if (jitter.size() >= kSamplesPerAdjust)
    {
        std::sort(jitter.begin(), jitter.end());
        const std::int64_t covered = jitter[jitter.size() * kCoveredPercent / 100];
        delay = static_cast<int>(std::clamp<std::int64_t>(covered + kMarginMs, kMinDelay, kMaxDelay));
        jitter.clear();
    }
}

std::int64_t PlaybackBuffer::PlayableUpTo(std::int64_t now) const
{
    // Nothing learnt since a restart: what has come is late already.
    return window.empty() ? std::numeric_limits<std::int64_t>::max() : now - best - delay;
}

void PlaybackBuffer::Restart()
{
    window.clear();
    jitter.clear();
    best = 0;
    // The delay learnt so far still fits the link.
}
