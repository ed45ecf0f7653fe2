/*
 * Turns recorded input into calls on the game world, with the world's current state deciding what
 * each input may do. Events act at once and collect in a pending record, whether they arrive
 * between ticks or inside a command. A tick applies its own events, closes that record, then
 * handles movement, SPACE and steering before the world advances. Each of these stages reads the
 * state again, so an earlier one can open or close a later one within the same tick.
 */
#include "CGameInput.h"

#include "CGameWorld.h"
#include "GameConstants.h"

CGameInput::CGameInput(CGameWorld& world) : world(world) {}

bool CGameInput::ApplyEvent(const CommandEvent& event)
{
    // An event the tick's record cannot hold is not applied either, so the
    // record replays exactly what happened.
    if (!pending.Add(event))
        return false;
    const GameState state = world.state;
    switch (event.type)
    {
    case CommandType::AimPress:
    case CommandType::AimMove:
        if (state != GameState::Aiming)
            return false;
        world.PlaceAimMarker(event.x, event.y, 0.0f, true);
        return true;
    case CommandType::AimRelease:
        if (state != GameState::Aiming)
        {
            // Whatever happened since the press, a release hides the aim.
            world.HideAimMarker();
            return false;
        }
        // The marker moves to the release point first, so it matches the point thrown towards even
        // if no move event came before.
        world.PlaceAimMarker(event.x, event.y, 0.0f, false);
        world.ThrowTowards(event.x, event.y);
        return true;
    case CommandType::ViewCentre:
        if (state != GameState::TurnStart)
            return false;
        world.SetEditorViewBox(world.editorViewBox.Width(), world.editorViewBox.Height(), event.x, event.y);
        // Now rather than at the next step, which a pause would skip.
        world.ClampEditorView();
        return true;
    case CommandType::ViewZoomStart:
        // Changes nothing in the world; the result only tells the caller whether a zoom may begin
        // now.
        return state == GameState::TurnStart;
    case CommandType::ViewZoom:
    {
        if (state != GameState::TurnStart)
            return false;
        // The centre is read before the resize and passed back in: a zoom to 40 by 30 around (10,
        // 5) sets exactly that size and centre.
        const Vec3 centre = world.editorViewBox.GetCenter();
        world.SetEditorViewBox(event.x, event.y, centre.x, centre.y);
        world.ClampEditorView();
        return true;
    }
    case CommandType::StartReset:
        world.StartOrReset();
        return true;
    case CommandType::Pause:
        world.TogglePause();
        return true;
    case CommandType::SkipMove:
        return world.SkipMove();
    case CommandType::GameMode:
        // Who plays player 2 is the shell's business: the world is the same.
    case CommandType::None:
        break;
    }
    return false;
}

void CGameInput::ApplyTick(const TickCommand& command)
{
    // Events already pending share the record's room: with six distinct ones waiting, a command
    // with four more clicks gets two applied and two dropped.
    for (int i = 0; i < command.eventCount && i < kMaxTickEvents; ++i)
        ApplyEvent(command.events[i]);
    pending.keys = command.keys;
    pending.milliseconds = command.milliseconds;
    // The record closes before the world advances, and the fresh one collects whatever arrives for
    // the next tick.
    lastTick = pending;
    pending = TickCommand();

    if (world.state == GameState::TurnStart || world.state == GameState::Moving)
        ApplyMovementKeys(command);
    // Runs in every state, because a let-go outside Aiming must also be noticed.
    ApplySpace(command);
    if (world.state == GameState::Flying)
        SteerBanana(command);
    world.Update(command.milliseconds);
}

void CGameInput::ApplyMovementKeys(const TickCommand& command)
{
    CHero* hero = world.ActiveHero();
    // Each key looks at the hero as the keys before it left it.
    WalkKey(command.Holds(CommandKeyLeft), leftHeld, &CHero::WalkLeft, L"Left Arrow Pressed!");
    WalkKey(command.Holds(CommandKeyRight), rightHeld, &CHero::WalkRight, L"Right Arrow Pressed!");
    if (command.Holds(CommandKeyDown))
    {
        world.BeginMoving();
        if (!hero->inAir && hero->onGround)
            hero->Drop();
        world.Echo(L"Down Arrow Pressed!");
    }
    if (command.Holds(CommandKeyUp))
    {
        world.BeginMoving();
        if (!hero->inAir && hero->onGround)
        {
            hero->Jump();
            world.PlayJumpSound();
        }
        world.Echo(L"Up Arrow Pressed!");
    }
}

// The held flag outlasts the tick, so a let-go resets the arm once. It is seen only on ticks that
// read the movement keys; a key let go in another state resets the arm at the next such tick.
void CGameInput::WalkKey(bool down, bool& held, void (CHero::*walk)(), const wchar_t* message)
{
    if (down)
    {
        world.BeginMoving();
        held = true;
        (world.ActiveHero()->*walk)();
        world.Echo(message);
    }
    else if (held)
    {
        held = false;
        world.ResetThrowingArm();
    }
}

void CGameInput::ApplySpace(const TickCommand& command)
{
    if (!command.Holds(CommandKeySpace))
    {
        // One tick without SPACE arms it again, so three presses take at least five ticks: down,
        // up, down, up, down.
        spaceHeld = false;
        return;
    }
    // A held SPACE acts once, on the first tick of Aiming it is down in.
    if (!spaceHeld && world.state == GameState::Aiming)
    {
        spaceHeld = true;
        world.ActiveHero()->AddBanana(world);
        world.Echo(L"Space Bar Pressed!");
    }
}

// Each tick a key is held shifts the sideways velocity by one step, so eight ticks add eight
// steps. The right key reads the velocity after the left key's change, so holding both cancels
// out.
void CGameInput::SteerBanana(const TickCommand& command)
{
    if (command.Holds(CommandKeyLeft) && world.banana)
    {
        const Vec3 v = world.banana->GetVelocity();
        world.banana->SetVelocity(v.x - kSteeringStep, v.y, v.z);
    }
    if (command.Holds(CommandKeyRight) && world.banana)
    {
        const Vec3 v = world.banana->GetVelocity();
        world.banana->SetVelocity(v.x + kSteeringStep, v.y, v.z);
    }
}
