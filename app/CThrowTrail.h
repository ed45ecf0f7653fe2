#pragma once

#include "CThrowPlanner.h"
#include "Vec3.h"

#include <string>
#include <vector>

class CGameWorld;

// The aim help after a throw: each player's last path, kept until that
// player throws again, and the coach's view of a miss: a throw from the
// same spot with the same bunch that would have hit, or a line of advice.
// Reads the world once a tick; changes nothing in it.
class CThrowTrail
{
public:
    explicit CThrowTrail(const CGameWorld& world);

    // Coaching costs planning work after each of the player's throws.
    void SetCoaching(bool on) { coaching = on; }
    // After each tick; humanTurn: the turn belongs to a person (the coach
    // leaves the computer alone).
    void AfterTick(bool humanTurn);
    // A new match forgets the last match's paths.
    void Clear();

    // The last throw's path of that player (1 or 2); empty before the first.
    const std::vector<Vec3>& Path(int player) const { return paths[player == 1 ? 0 : 1]; }
    // The player (1 or 2) whose path is still growing: a throw under way;
    // 0 when none is.
    int Flying() const { return flying + 1; }
    // After a miss, with coaching on: the path a hitting throw would have
    // taken (empty when none was found) and the advice line (empty when
    // there is none). Both go with the next throw.
    const std::vector<Vec3>& CoachPath() const { return coachPath; }
    // The throw that path shows: its power, angle and steering.
    const CThrowPlanner::Throw& CoachThrow() const { return coachThrow; }
    const std::wstring& Advice() const { return advice; }

private:
    void BeginThrow(bool humanTurn);
    void EndThrow();
    void Advise();
    // The planner's hitting throw as a path from the release point.
    void TraceCoachThrow(const CThrowPlanner::Throw& hit);

    const CGameWorld& world;
    bool coaching = false;
    std::vector<Vec3> paths[2];
    // The last throw's thrower (0 or 1); flying while its flight is under way, else -1.
    int thrower = 0;
    int flying = -1;
    bool throwSeen = false;
    bool stoppedByRock = false;
    int healthBefore = 0;
    Vec3 release;
    Vec3 targetCentre;
    float side = 1.0f;
    bool planning = false;
    // A miss waits for the plan before the coach speaks.
    bool missPending = false;
    CThrowPlanner planner;
    std::vector<Vec3> coachPath;
    CThrowPlanner::Throw coachThrow;
    std::wstring advice;
};
