#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

// Both machines hash the game at every turn's end and compare. The other
// machine's hash may come before this one has played that tick: it waits
// here (a few turns at most) until then.
class TurnCheck
{
public:
    using TurnHash = std::pair<std::uint32_t, std::uint64_t>;

    // This machine's hash at the end of a turn; false when the other's came
    // first and differs.
    bool Ours(std::uint32_t tick, std::uint64_t hash);
    // The other machine's; false when it differs from ours. One for a tick
    // past `played` (our last) is kept for when we play it.
    bool Theirs(std::uint32_t tick, std::uint64_t hash, std::uint32_t played);
    // Our last turn's hash, not yet sent: it follows that tick's own message.
    std::optional<TurnHash> TakeUnsent() { return std::exchange(unsent, std::nullopt); }
    // A restarted peer's hashes end with its old life.
    void ForgetTheirs() { theirs.clear(); }

private:
    std::map<std::uint32_t, std::uint64_t> ours;
    std::map<std::uint32_t, std::uint64_t> theirs;
    std::optional<TurnHash> unsent;
};
