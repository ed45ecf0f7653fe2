#pragma once

#include <cstdint>
#include <vector>

class CGameInput;
class CGameWorld;

// Everything that changes in a world while it plays (WorldState.h), with the
// input's held keys when an input is given. Put into a world of the same
// level, that world plays on from there exactly as the original would, tick
// for tick. Texts point at the game's string constants, so a snapshot lives
// within one process.
class CWorldSnapshot
{
public:
    void Take(const CGameWorld& world, const CGameInput* input = nullptr);
    void Put(CGameWorld& world, CGameInput* input = nullptr) const;

    // Two snapshots of worlds in the same state hold the same bytes.
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
};
