#pragma once

#include "Protocol.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

// What brings the other machine back to where this one is: after lost
// frames, after a cut, or when our joiner restarted (a new life of the same
// player, which plays the match again from its start). Every tick played is
// kept as it was sent and sent again on request, a piece at a time at a
// bounded rate: a peer asking for the whole match again and again gets it
// slowly. The asker asks again from where the piece ended.
class Rejoin
{
public:
    using Frame = std::vector<std::uint8_t>;

    // This machine's role, build and golden hash: a restarted joiner shares them.
    Rejoin(Protocol::Role role, std::uint16_t version, std::uint64_t goldenHash);

    // Each life of a joiner numbers its frames from the wall clock's
    // microseconds, above every frame an earlier life sent: the host takes
    // the new life's frames and still refuses the old one's.
    static std::uint64_t FirstFrameNumber(Protocol::Role role);

    // A hello, from another machine id than peerId, that takes the seat back:
    // our joiner restarted (our build, nothing played yet) while the old
    // life's link is silent. The invite's secret, which signed it, proves it
    // is our player.
    bool IsRestart(const Protocol::Message& hello, std::uint64_t peerId, bool started, bool silent) const;

    // Every tick played, encoded as sent.
    void Keep(std::uint32_t tick, Frame bytes);
    // The other machine asked for the ticks from `from` on: sends a piece of
    // them; false (nothing sent) when the last piece went out too recently.
    bool Serve(std::uint32_t from, std::int64_t now, const std::function<void(const Frame&)>& send);
    // Whether to ask for the ticks from `from` on now: the same request is
    // not repeated within a short pause.
    bool ShouldAsk(std::uint32_t from, std::int64_t now);

private:
    Protocol::Role role;
    std::uint16_t version;
    std::uint64_t goldenHash;
    std::deque<std::pair<std::uint32_t, Frame>> history;
    std::uint32_t askedFrom = 0;
    std::int64_t lastAsked = -1000000;
    std::int64_t lastServed = -1000000;
};
