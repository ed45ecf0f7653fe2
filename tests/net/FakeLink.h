#pragma once

#include "CRandom.h"
#include "Transport.h"

#include <cstdint>
#include <memory>
#include <vector>

// Two transports joined in memory, with a proxy's faults between them:
// delay, jitter, duplicates, reordering, loss, a stall, a cut.
class FakeLink
{
public:
    struct Faults
    {
        int delayMs = 5;
        int jitterMs = 0;
        // Chances per frame.
        double duplicate = 0.0;
        double reorder = 0.0;
        double lose = 0.0;
    };

    explicit FakeLink(std::uint64_t seed);
    ~FakeLink();

    // 0: the host's end, 1: the joiner's.
    Transport& End(int side);
    void SetFaults(const Faults& f) { faults = f; }
    // Nothing passes from `from` until `until`; then all of it at once.
    void Stall(std::int64_t from, std::int64_t until);
    // Both ends up (they say hello), with nothing in flight.
    void Connect();
    // One side's machine is gone: nothing passes any more, the other end goes down.
    void Cut(int side);
    // The frames on their way to side are lost (as a broker delivers
    // nothing to a player that is not there yet).
    void Lose(int side) { towards[side].clear(); }
    // A frame put on the wire to side as if from the other end.
    void Inject(int side, std::vector<std::uint8_t> frame);
    // A copy of a frame handed to side beside the stream, as a datagram
    // would; what its copy handler answers.
    bool Copy(int side, const std::vector<std::uint8_t>& frame);
    // Hands each side the frames due by now.
    void Deliver(std::int64_t now);
    // Frames in flight towards side (the fuzzer copies them).
    std::vector<std::vector<std::uint8_t>> InFlight(int side) const;
    // The last frame side put on the wire (a forger reads its number).
    const std::vector<std::uint8_t>& LastSent(int side) const { return lastSent[side]; }

private:
    class FakeEnd;
    struct Frame
    {
        std::int64_t due;
        std::uint64_t order;
        std::vector<std::uint8_t> bytes;
    };
    void Queue(int from, const std::vector<std::uint8_t>& bytes);

    std::unique_ptr<FakeEnd> ends[2];
    std::vector<Frame> towards[2];
    Faults faults;
    CRandom random;
    std::int64_t now = 0;
    std::int64_t stallFrom = -1;
    std::int64_t stallUntil = -1;
    std::uint64_t order = 0;
    std::int64_t lastDue[2] = {0, 0};
    std::vector<std::uint8_t> lastSent[2];
    bool cut = false;
};
