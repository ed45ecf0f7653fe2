#pragma once

#include "GameConstants.h"

#include <cstdint>
#include <type_traits>

// The game's input as plain data: what the players did, never how (no key
// codes, no pixels, no toolkit types).
//
// Producers: the dialog turns key and mouse events into these; a scripted
// player, a replay or a computer opponent makes them directly. Each tick's
// input is one TickCommand: how long the tick lasts (time is input like the
// keys: the world reads no clock), the discrete events that came since the
// previous tick, in order, and the keys held when the tick reads the
// keyboard. Hand
// it to CGameInput::ApplyTick, which applies the events, then the keys, then
// runs the world's tick. A producer that reacts between ticks (a window's
// mouse handler) applies each event at once with CGameInput::ApplyEvent and
// leaves it out of the command it ticks with; a recorder keeps both.
//
// Both types are trivially copyable and fixed in size, so they can be stored
// and copied freely. They hold padding, so files and the network never take
// their bytes: the tick stream and the network's messages write them field
// by field.

// Held keys, one bit each.
enum CommandKey : std::uint8_t
{
    CommandKeyLeft = 1 << 0,
    CommandKeyRight = 1 << 1,
    CommandKeyUp = 1 << 2,
    CommandKeyDown = 1 << 3,
    CommandKeySpace = 1 << 4,
};

enum class CommandType : std::uint8_t
{
    None = 0,
    // Left button pressed, moved or released in the close-up, at (x, y).
    AimPress,
    AimMove,
    AimRelease,
    // Centres the close-up on (x, y) (a click or drag in the overview).
    ViewCentre,
    // Begins a zoom of the close-up; acts only where ViewZoom will.
    ViewZoomStart,
    // Resizes the close-up to x by y about its centre.
    ViewZoom,
    // The Start/Reset button.
    StartReset,
    Pause,
    // The game-mode choice; x holds the mode's number.
    GameMode,
    // Enter: the movement phase ends now (or is skipped at the turn's start)
    // and aiming begins.
    SkipMove,
};

// Readers of outside input accept event types up to this one.
inline constexpr CommandType kLastCommandType = CommandType::SkipMove;

struct CommandEvent
{
    CommandType type = CommandType::None;
    // World coordinates (or the sizes of ViewZoom).
    float x = 0.0f;
    float y = 0.0f;
};

inline constexpr int kMaxTickEvents = 8;

struct TickCommand
{
    // The tick's length: the time since the previous tick.
    std::int32_t milliseconds = kTickMilliseconds;
    // CommandKey bits held during this tick.
    std::uint8_t keys = 0;
    std::uint8_t eventCount = 0;
    CommandEvent events[kMaxTickEvents] = {};

    bool Holds(CommandKey key) const { return (keys & key) != 0; }
    // A move right after a move of the same kind replaces it: only the
    // last one counts. False when the command is full (the event is then
    // dropped).
    bool Add(const CommandEvent& event)
    {
        const bool move = event.type == CommandType::AimMove || event.type == CommandType::ViewCentre ||
                          event.type == CommandType::ViewZoom;
        if (move && eventCount > 0 && events[eventCount - 1].type == event.type)
        {
            events[eventCount - 1] = event;
            return true;
        }
        if (eventCount >= kMaxTickEvents)
            return false;
        events[eventCount++] = event;
        return true;
    }
};

static_assert(std::is_trivially_copyable_v<TickCommand>);
static_assert(sizeof(TickCommand) <= 112);
