#pragma once

#include "CRandom.h"
#include "CThrowPlanner.h"
#include "CommandSource.h"
#include "ReplayFile.h"

#include <cstdint>

class CGameWorld;

// Each level beats the one below it in most matches; the tournament tool
// measures how often and how often each hits.
enum class ComputerLevel : std::uint8_t
{
    // Aims with a large random error and throws mostly single bananas.
    Easy,
    // Aims with a smaller error and throws bunches of one or two.
    Normal,
    // Aims with a small error and throws bunches of two or three.
    Hard,
    // Throws the best it finds, always three, and steers the bunch in flight.
    Expert,
};
// A replay names a level by its number, and accepts no other.
static_assert(static_cast<int>(ComputerLevel::Expert) == ReplayFile::kMaxComputerLevel);

// A player the computer plays, through the same commands as a person's keys
// and mouse. In its turn it thinks a moment, walks a little (which starts
// the movement phase), ends the move with Enter once it stands still, loads
// its bunch, presses in the close-up, moves the aim point to its target
// slowly enough to be followed, holds while the power bar pulses and
// releases at the power its plan needs. Its plan comes from playing throws forward
// (CThrowPlanner) in slices of a few throws per tick. Everything it does
// follows from the world and its seed.
class CComputerPlayer : public CommandSource
{
public:
    // Plays hero 1 or hero 2.
    CComputerPlayer(int player, ComputerLevel level, std::uint64_t seed);

    void AddInput(CGameWorld& world, TickCommand& command) override;

    int Player() const { return player; }
    ComputerLevel Level() const { return level; }
    // Throws released so far.
    int Throws() const { return throws; }
    // Ticks of the current turn outside the fixed phases (movement,
    // swing, flight): thinking, loading, aiming and holding.
    int TurnTicks() const { return turn.ownTicks; }

private:
    struct Turn
    {
        bool started = false;
        int ownTicks = 0;
        int stateTicks = 0;
        int thinkTicks = 0;
        std::uint8_t walkKey = 0;
        int walkTicks = 0;
        bool skipped = false;
        int bunch = 1;
        float angleError = 0.0f;
        float steerError = 0.0f;
        int aimTicks = 0;
        bool spaceDown = false;
        bool planned = false;
        bool pressed = false;
        int aimStep = 0;
        float fromAngle = 0.0f;
        float toAngle = 0.0f;
        float releasePower = 0.0f;
        bool released = false;
        int plannedSteer = 0;
        std::uint8_t plannedKey = 0;
        int flown = 0;
        int steerTicks = 0;
        std::uint8_t steerKey = 0;
    };

    bool MyTurn(const CGameWorld& world) const;
    void NewTurn(float wind);
    void Move(CGameWorld& world, TickCommand& command);
    void Aim(CGameWorld& world, TickCommand& command);
    void Steer(CGameWorld& world, TickCommand& command);

    int player;
    ComputerLevel level;
    CRandom random;
    CThrowPlanner planner;
    Turn turn;
    int lastState = -1;
    int throws = 0;
};
