#pragma once

#include "TickCommand.h"

class CGameWorld;
class CHero;

// The one place where the players' input becomes game actions: the key
// table, the buttons and the mouse rules of both views. Works on any world,
// with or without a window (tests, tools and replays use it headless).
class CGameInput
{
public:
    explicit CGameInput(CGameWorld& world);

    // One event, at once (as it arrives between ticks). True when it acted
    // in the current state; the view then writes its status message.
    bool ApplyEvent(const CommandEvent& event);
    // One tick: the command's events in order, the held keys, then the
    // world's Update for the command's length.
    void ApplyTick(const TickCommand& command);
    // The previous tick's whole input: the events applied since the tick
    // before it (by ApplyEvent or in the command), its keys and length.
    const TickCommand& LastTick() const { return lastTick; }

    // LEFT / RIGHT was down on a tick that read the movement keys.
    bool leftHeld = false;
    bool rightHeld = false;
    // The current SPACE press has already acted.
    bool spaceHeld = false;

private:
    void ApplyMovementKeys(const TickCommand& command);
    // One walking key: walks while down; letting go resets the throwing arm.
    void WalkKey(bool down, bool& held, void (CHero::*walk)(), const wchar_t* message);
    void ApplySpace(const TickCommand& command);
    void SteerBanana(const TickCommand& command);

    CGameWorld& world;
    TickCommand pending;
    TickCommand lastTick;
};
