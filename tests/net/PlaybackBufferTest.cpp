// The passive machine's buffer over made-up paths: 25 ms ticks sent evenly,
// each arriving after 60 ms plus its path's jitter, in order as TCP hands
// them over.
#include "CRandom.h"
#include "PlaybackBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

struct Path
{
    const char* name;
    int jitterMs;
    // Every so many ticks one is lost and comes again this much later; the
    // ticks behind it wait and arrive with it, in one burst.
    int lostEvery;
    int resentAfterMs;
    // What the buffer may settle at, and the share of ticks it may leave late.
    int maxDelay;
    double maxLate;
};

TEST(PlaybackBuffer, CoversThePathsJitterButNotItsRetransmissions)
{
    const Path paths[] = {
        {"clean", 2, 0, 0, PlaybackBuffer::kMinDelay, 0.0},
        {"40 ms of jitter", 40, 0, 0, 70, 0.1},
        // Waiting out every retransmission would put 300 ms on every tick.
        {"40 ms of jitter and a loss every 40 ticks", 40, 40, 300, 80, 0.4},
    };
    for (const Path& path : paths)
    {
        SCOPED_TRACE(path.name);
        PlaybackBuffer buffer;
        CRandom random(5);
        std::int64_t previous = 0;
        int late = 0;
        int counted = 0;
        for (int i = 1; i <= 2000; ++i)
        {
            const std::int64_t clock = i * 25;
            std::int64_t arrival = clock + 60 + random.Between(0, path.jitterMs);
            if (path.lostEvery > 0 && i % path.lostEvery == 0)
                arrival += path.resentAfterMs;
            // A tick whose packet came first still waits for the one before.
            arrival = std::max(arrival, previous);
            previous = arrival;
            buffer.Arrived(arrival, clock);
            // Learnt by now: it would have been played once the buffer let it.
            if (i > 400)
            {
                ++counted;
                if (buffer.PlayableUpTo(arrival) > clock)
                    ++late;
            }
        }
        EXPECT_LE(buffer.Delay(), path.maxDelay);
        EXPECT_LE(late, counted * path.maxLate);
    }
}

} // namespace
