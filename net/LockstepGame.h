#pragma once

#include "TickCommand.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CommandSource;

// What a lockstep session needs of the game it plays, and no more: both
// machines only advance it by the same ticks, hash it and carry its start
// across, so the session never reads or moves anything else in it.
class LockstepGame
{
public:
    virtual ~LockstepGame() = default;

    // The player whose input moves the game now (1 or 2): that machine
    // sequences the tick.
    virtual int PlayerToMove() const = 0;
    // The match has ended; the next Start begins another.
    virtual bool MatchOver() const = 0;
    // The local player's keys and events for the tick about to be played.
    virtual void AddLocalInput(CommandSource& local, TickCommand& command) = 0;
    // One tick of the command's length; gives back the whole input it played
    // (events applied between ticks included), which the other machine plays.
    virtual TickCommand Advance(const TickCommand& command) = 0;
    // Both machines compare it at every turn's end.
    virtual std::uint64_t Hash() const = 0;
    // The host's game as its first match with the joiner begins: the joiner
    // starts from these bytes, and so do both replays.
    virtual std::vector<std::uint8_t> SaveStart() = 0;
    // The host's start put on this game; false with the reason (nothing
    // changed) when the bytes are not a start this game can play from.
    virtual bool LoadStart(const std::vector<std::uint8_t>& bytes, std::string& error) = 0;
    // Where a match's start time (seconds since 1970) comes from while the
    // session runs, so both replays agree on it; empty gives the game its own back.
    virtual void UseStartTimes(std::function<std::int64_t()> source) = 0;
};
