/*
 * Pairs the two machines' hashes by tick: whichever comes second is compared with the one already
 * stored, and a turn with nothing to compare counts as agreement.
 */
#include "TurnCheck.h"

namespace
{
// Older turns are settled.
constexpr std::size_t kKeptTurns = 64;
} // namespace

bool TurnCheck::Ours(std::uint32_t tick, std::uint64_t hash)
{
    ours[tick] = hash;
    unsent = TurnHash{tick, hash};
    bool agree = true;
    const auto peer = theirs.find(tick);
    if (peer != theirs.end())
    {
        agree = peer->second == hash;
        theirs.erase(peer);
    }
    // The map is ordered by tick, so begin() is the oldest turn.
    while (ours.size() > kKeptTurns)
        ours.erase(ours.begin());
    return agree;
}

bool TurnCheck::Theirs(std::uint32_t tick, std::uint64_t hash, std::uint32_t played)
{
    const auto own = ours.find(tick);
    if (own != ours.end())
        return own->second == hash;
    if (tick > played && theirs.size() < kKeptTurns)
        theirs[tick] = hash;
    return true;
}
