#include "PlaybackBuffer.h"

#include <algorithm>
#include <limits>

namespace
{
// How long a fast arrival counts as the path's best.
constexpr std::int64_t kWindowMs = 5000;
// Jitter samples between two changes of the delay.
constexpr std::size_t kSamplesPerAdjust = 40;
// Room above the jitter's 95th percentile.
constexpr std::int64_t kMarginMs = 15;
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
    jitter.push_back(offset - best);
    if (jitter.size() >= kSamplesPerAdjust)
    {
        std::sort(jitter.begin(), jitter.end());
        const std::int64_t p95 = jitter[jitter.size() * 95 / 100];
        delay = static_cast<int>(std::clamp<std::int64_t>(p95 + kMarginMs, kMinDelay, kMaxDelay));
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
