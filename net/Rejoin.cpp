/*
 * Keeps the encoded ticks in order and hands them out again in pieces, while timing both the
 * requests made and the pieces served. It also picks a machine's first frame number and tells a
 * restarted joiner's hello from others. Times come from the caller in milliseconds, except for the
 * wall clock behind the frame number.
 */
#include "Rejoin.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

using namespace Protocol;

namespace
{

// Between two requests for the same resend, and two resends served (of any
// start), and the most ticks one resend carries.
constexpr std::int64_t kAskMs = 200;
constexpr std::int64_t kServeMs = 100;
// With one piece per 100 ms this allows at most 4000 ticks a second; a piece of 25 ms ticks covers
// 10 s of play.
constexpr std::size_t kMaxServedTicks = 400;
// Ticks kept: a whole match of 25 ms ticks for far longer than one is played.
constexpr std::size_t kMaxKept = 1000000;

} // namespace

Rejoin::Rejoin(Role role, std::uint16_t version, std::uint64_t goldenHash)
    : role(role), version(version), goldenHash(goldenHash)
{
}

std::uint64_t Rejoin::FirstFrameNumber(Role role)
{
    if (role == Role::Host)
        return 1;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // A clock set before 1970 gives a negative count, which would become a huge unsigned number;
    // it starts at 1 instead.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(us, 1));
}

bool Rejoin::IsRestart(const Message& hello, std::uint64_t peerId, bool started, bool silent) const
{
    return role == Role::Host && started && silent && hello.type == MessageType::Hello &&
           hello.role == Role::Join && hello.version == version && hello.goldenHash == goldenHash &&
           hello.peerId != peerId && hello.tick == 0;
}

void Rejoin::Keep(std::uint32_t tick, Frame bytes)
{
    if (history.size() >= kMaxKept)
        history.pop_front();
    history.push_back({tick, std::move(bytes)});
}

bool Rejoin::Serve(std::uint32_t from, std::int64_t now, const std::function<void(const Frame&)>& send)
{
    if (now - lastServed < kServeMs)
        return false;
    lastServed = now;
    // The binary search needs ascending ticks, so Keep must be called in tick order. If the oldest
    // were dropped, an earlier request starts at the first one kept.
    auto it = std::lower_bound(history.begin(), history.end(), from,
                               [](const auto& entry, std::uint32_t tick) { return entry.first < tick; });
    for (std::size_t n = 0; it != history.end() && n < kMaxServedTicks; ++it, ++n)
        send(it->second);
    return true;
}

bool Rejoin::ShouldAsk(std::uint32_t from, std::int64_t now)
{
    // Only a repeat waits: after asking from 50 at 1000 ms, 50 is refused until 1200, but 450 may
    // be asked at once.
    if (from == askedFrom && now - lastAsked < kAskMs)
        return false;
    askedFrom = from;
    lastAsked = now;
    return true;
}
