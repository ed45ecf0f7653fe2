#pragma once

#include "CommandSource.h"
#include "Vec3.h"

#include <cstdint>

class CGameWorld;

// Plays turns by itself through commands, the same way for the tests, the
// tools and the measuring mode: an arrow key to start the movement phase,
// then the bunch loaded one SPACE press a tick, a wait for the power, and an
// aim press, moves and release.
class CScriptedPlayer : public CommandSource
{
public:
    enum class Aim : std::uint8_t
    {
        // Flat towards the thrower's own edge: the bunch leaves the world.
        Away,
        // A steep lob onto the opponent's body.
        Opponent,
        // Up and towards the other side at 45 degrees.
        Diagonal,
        // Never throws (the caller aims).
        None,
    };

    struct Plan
    {
        // Ticks of TurnStart before the first key.
        int startDelay = 0;
        // Walk towards the middle instead of the hero's own edge.
        bool towardsMiddle = false;
        // Ticks the walking key is held; the first one starts the countdown.
        int walkTicks = 1;
        // The tick of the movement phase with a jump; negative for none.
        int jumpAt = -1;
        int bunch = 1;
        Aim aim = Aim::Away;
        // Waits for at least this power before aiming.
        float minPower = 1.0f;
        // Aim moves between the press and the release.
        int aimMoves = 0;
        // How far from the hand the aim point lies.
        float aimReach = 10.0f;
        // Presses Start in Idle and Reset after a GameOver or a turn that
        // cannot end (both after a few ticks): plays match after match.
        bool playsMatches = false;
    };

    CScriptedPlayer() = default;
    explicit CScriptedPlayer(const Plan& plan) : plan(plan) {}

    void SetPlan(const Plan& newPlan) { plan = newPlan; }
    const Plan& GetPlan() const { return plan; }
    void AddInput(CGameWorld& world, TickCommand& command) override;

    // In Aiming with the bunch loaded and the power reached: the next tick
    // would aim.
    bool ReadyToAim(CGameWorld& world) const;
    // Throws and finished matches so far.
    int Throws() const { return throws; }
    int Matches() const { return matches; }

    // Where to aim so that the loaded bunch, thrown at the current power,
    // comes down steeply on the target (the steep root of the ballistic
    // equation); a point `reach` units from the hand.
    static Vec3 LobAimPoint(CGameWorld& world, const Vec3& target, float reach = 10.0f);
    // The aim point the plan's aim gives in this world.
    Vec3 AimPoint(CGameWorld& world) const;

private:
    void Aiming(CGameWorld& world, TickCommand& command);
    bool Loading(CGameWorld& world) const;

    Plan plan;
    int stateTicks = 0;
    int lastState = -1;
    int loaded = 0;
    int aimPhase = 0;
    int throws = 0;
    int matches = 0;
};
