#pragma once

#include "MatchRecord.h"
#include "TickStreamReader.h"

#include <cstdint>

class CGameInput;
class CGameWorld;

// Plays a recorded match on a world through its input, tick by tick, each
// with the recorded length.
class CReplayPlayer
{
public:
    // The record must outlive the player.
    CReplayPlayer(CGameWorld& world, CGameInput& input, const MatchRecord& record);

    // Puts the match's start state on the world; false when the start state does not fit this game's figures.
    bool Begin();
    // The next tick; false when there is none left.
    bool Step();
    bool Finished() const { return played >= record.ticks; }
    // The length of the tick Step would play next, in milliseconds.
    std::int32_t NextLength() const { return nextMs; }
    std::uint32_t Played() const { return played; }
    // The recorded time played so far and in all, in milliseconds.
    std::int64_t PlayedMilliseconds() const { return playedMs; }
    // The world now hashes to the recorded final state.
    bool Matches() const;

private:
    void ReadNext();

    CGameWorld& world;
    CGameInput& input;
    const MatchRecord& record;
    TickStreamReader reader;
    TickCommand next;
    std::int32_t nextMs = 0;
    std::uint32_t played = 0;
    std::int64_t playedMs = 0;
};
