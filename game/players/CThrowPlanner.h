#pragma once

#include "CGameInput.h"
#include "CWorldSnapshot.h"
#include "TickCommand.h"
#include "Vec3.h"

#include <memory>
#include <vector>

class CGameWorld;

// Finds throws for the active hero by playing them forward on a world of its
// own: the game's own rules, a fixed 25 ms step, no sound and no status
// text. The work is counted in played ticks, so it can be cut into slices
// that never hold up the real game's tick, and the result depends on
// nothing but the world it started from.
class CThrowPlanner
{
public:
    // How a throw ends. miss: how far past the target (negative: short of
    // it) the bunch was when it came down through the target's middle, or
    // when it hit or left the world.
    struct Outcome
    {
        bool hit = false;
        float miss = 0.0f;
    };

    // A throw: the aim point's angle above the horizontal, towards the
    // opponent, in degrees; the power at the release; and how many ticks of
    // the flight the steering key towards the opponent is held (a steered
    // bunch reaches further than the power alone would carry it).
    struct Throw
    {
        float power = 0.0f;
        float angle = 0.0f;
        int steerTicks = 0;
        Outcome outcome;
    };

    CThrowPlanner();
    ~CThrowPlanner();
    CThrowPlanner(const CThrowPlanner&) = delete;
    CThrowPlanner& operator=(const CThrowPlanner&) = delete;

    // Starts a plan for the active hero of that world, as it stands now, in
    // Aiming (loaded or not): the best lob at full power, then the weakest
    // power that still hits.
    void Begin(const CGameWorld& world);
    // Plays on for about that many ticks; true once the plan is complete.
    bool Work(int tickBudget);
    bool Done() const { return done; }
    // The throws found, one per power tried, full power first.
    const std::vector<Throw>& Throws() const { return throws; }
    // The weakest power with a hit, or the best throw when none hits.
    Throw Best() const;

    // The aim point for that angle, from the active hero's hand.
    static Vec3 AimPoint(CGameWorld& world, float angle);
    // The angle that hits best when the world's bunch is released now, at
    // the world's current power (a few dozen played throws at most).
    Throw AimNow(const CGameWorld& world);
    // The flight in that world played on to its end, holding `steer` for
    // its next `steerTicks` ticks of flight.
    Outcome PredictFlight(const CGameWorld& world, std::uint8_t steer, int steerTicks);
    // The steering key that carries the active hero's bunch towards the opponent.
    static std::uint8_t SteerTowardsOpponent(CGameWorld& world);

private:
    struct Search;

    // The power to try next; 0 when the plan is complete.
    float NextPower() const;
    // The best throw at that power from the snapshot `from`: unsteered,
    // or steered all the way where that falls short; runs to its end.
    Throw Solve(const CWorldSnapshot& from, float power);
    // One step of a search: plays one throw; true when it has finished.
    bool Step(const CWorldSnapshot& from, Search& search);
    // A release at that angle and power, played to its end.
    Outcome PlayThrow(const CWorldSnapshot& from, const Throw& t);
    // Plays the world on until its bunch is gone or can no longer hit.
    Outcome PlayFlight(std::uint8_t steer, int steerTicks);
    void Load(const CGameWorld& world, CWorldSnapshot& into);

    std::unique_ptr<CGameWorld> sim;
    std::unique_ptr<CGameInput> simInput;
    CWorldSnapshot start;
    std::vector<Throw> throws;
    std::unique_ptr<Search> search;
    bool done = true;
    long long ticksPlayed = 0;
};
