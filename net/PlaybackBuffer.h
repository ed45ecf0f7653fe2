#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Paces the passive machine behind the sequencer: a tick is played once the
// local clock has passed its arrival path's best time (the least delay seen
// lately) plus a buffer that starts at 100 ms and follows the measured
// jitter, so ticks that come in bursts still play evenly.
//
// The jitter is read from ticks that arrive on their own. Ticks that come
// together were held behind a lost packet until TCP sent it again; sized
// for those, the buffer would make every tick wait as long as a
// retransmission, while they can as well play late at once.
class PlaybackBuffer
{
public:
    static constexpr int kStartDelay = 100;
    static constexpr int kMinDelay = 30;
    static constexpr int kMaxDelay = 400;
    // Arrivals this close (ms) to the one before came in one burst.
    static constexpr std::int64_t kBurstMs = 2;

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
    std::int64_t lastArrival = -1000000;
    int delay = kStartDelay;
};
