#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Paces the passive machine behind the sequencer: a tick is played once the
// local clock has passed its arrival path's best time (the least delay seen
// lately) plus a buffer that starts at 100 ms and follows the measured
// jitter, so ticks that come in bursts still play evenly.
class PlaybackBuffer
{
public:
    static constexpr int kStartDelay = 100;
    static constexpr int kMinDelay = 30;
    static constexpr int kMaxDelay = 400;

    // A tick arrived at local time now (ms); the sequencer's game clock
    // read clock after it.
    void Arrived(std::int64_t now, std::int64_t clock);
    // Ticks whose game clock is at most this may be played at local time now.
    std::int64_t PlayableUpTo(std::int64_t now) const;
    // A new sequencer (or a resumed link): what was learnt no longer holds.
    void Restart();
    int Delay() const { return delay; }

private:
    struct Sample
    {
        std::int64_t at;
        std::int64_t offset;
    };
    std::deque<Sample> window;
    std::vector<std::int64_t> jitter;
    std::int64_t best = 0;
    int delay = kStartDelay;
};
