#pragma once

#include "CWorldSnapshot.h"
#include "MatchChoices.h"

#include <cstdint>
#include <string>

class BinaryReader;
class BinaryWriter;
class CGameInput;
class CGameWorld;

// What a match inherits from the time before its Start: every field of the
// world's one list (WorldState.h) with the held keys, taken between two
// ticks in Idle. Put on a fresh world, it makes the match's ticks play the
// same again. Files and the network carry it field by field, each read back
// within the bounds the list gives it.
class MatchStart
{
public:
    static MatchStart Capture(const CGameWorld& world, const CGameInput& input);
    // The same into this one, reusing its room: the recorder takes one after
    // every tick outside a match.
    void Take(const CGameWorld& world, const CGameInput& input);
    // False (and nothing changed) for a start never taken or read.
    bool ApplyTo(CGameWorld& world, CGameInput& input) const;

    void Write(BinaryWriter& out) const;
    // Every field within its bounds, a state a match can start from; false
    // with the reason otherwise. Without choices: laid out before matches
    // had them (a classic match).
    bool Read(BinaryReader& in, std::string& error, bool withChoices = true);
    // The hand-made layout of replay formats 1-4.
    bool ReadOld(BinaryReader& in, std::string& error);

    bool PlayerOneTurn() const { return playerOneTurn; }
    // The level and wind the match is played with (Classic and Still before they could be chosen).
    const MatchChoices& Choices() const { return choices; }

private:
    // As put on a world of this process; Write lays it out for files.
    CWorldSnapshot state;
    bool playerOneTurn = true;
    MatchChoices choices;
};
