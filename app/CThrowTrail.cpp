/*
 * Follows each throw by comparing the world's state tick by tick. AfterTick opens a throw when it
 * first sees one in the aiming state, adds a path point per tick of flight and closes the throw
 * when the flight is over. For a person's throw the planner searches alongside in small slices,
 * and after a miss its result becomes a faint path or a line of advice.
 */
#include "CThrowTrail.h"

#include "CGameWorld.h"
#include "GameConstants.h"

#include <cmath>

namespace
{
// Played ticks of planning per game tick: a slice that keeps the tick short.
constexpr int planTicksPerTick = 800;
// A path point per tick; a flight out of the world ends long before this.
constexpr std::size_t maxPathPoints = 2000;
constexpr float tickSeconds = kTickMilliseconds / 1000.0f;
// How near a bunch comes to a body's middle in a hit: body and bunch radii.
constexpr float targetReach = 9.0f;

// The circle's centre is relative to the bunch, so the bunch's position is added.
Vec3 BunchCentre(const CBanana& bunch)
{
    return bunch.circle->GetCenter() + bunch.GetTransform().GetTranslation();
}

} // namespace

CThrowTrail::CThrowTrail(const CGameWorld& world) : world(world) {}

void CThrowTrail::Clear()
{
    paths[0].clear();
    paths[1].clear();
    coachPath.clear();
    advice.clear();
    flying = -1;
    throwSeen = false;
    planning = false;
    missPending = false;
}

void CThrowTrail::AfterTick(bool humanTurn)
{
    if (world.state == GameState::Idle)
    {
        Clear();
        return;
    }
    // throwSeen lets BeginThrow run once per throw, though the throwing state may last several
    // ticks; it is cleared when aiming is seen without a throw.
    if (world.state == GameState::Aiming && world.throwing && !throwSeen)
    {
        BeginThrow(humanTurn);
    }
    if (world.state == GameState::Aiming && !world.throwing)
    {
        throwSeen = false;
    }
    if (flying >= 0 && world.state == GameState::Flying && world.banana)
    {
        std::vector<Vec3>& path = paths[flying];
        if (path.size() < maxPathPoints)
        {
            path.push_back(BunchCentre(*world.banana));
        }
        // No sideways speed at all is read as a bunch stopped by rock. Once set, this holds for
        // the rest of the throw.
        stoppedByRock = stoppedByRock || world.banana->GetVelocity().x == 0.0f;
    }
    else if (flying >= 0 && world.state != GameState::Aiming && world.state != GameState::Paused)
    {
        // The test above leaves out Paused, so a pause in mid-flight does not end the throw.
        EndThrow();
    }
    if (planning && planner.Work(planTicksPerTick))
    {
        planning = false;
    }
    // The plan may be ready before or after the bunch lands; the advice waits for whichever comes
    // last.
    if (missPending && !planning)
    {
        missPending = false;
        Advise();
    }
}

void CThrowTrail::BeginThrow(bool humanTurn)
{
    throwSeen = true;
    thrower = world.playerOneTurn ? 0 : 1;
    flying = thrower;
    paths[thrower].clear();
    coachPath.clear();
    advice.clear();
    missPending = false;
    stoppedByRock = false;
    const CHero& target = thrower == 0 ? *world.hero2 : *world.hero1;
    healthBefore = target.health;
    targetCentre = target.GetTransform().GetTranslation() + Vec3(0.0f, kBodyRise, 0.0f);
    const int bunch = world.banana ? world.banana->bunchSize : 0;
    if (world.banana)
    {
        release = BunchCentre(*world.banana);
        paths[thrower].push_back(release);
    }
    // 1 when the target lies to the right, -1 to the left; angles and distances can then be
    // handled as if each throw went right.
    side = targetCentre.x >= release.x ? 1.0f : -1.0f;
    planning = coaching && humanTurn && bunch > 0;
    if (planning)
    {
        planner.Begin(world);
    }
}

void CThrowTrail::EndThrow()
{
    flying = -1;
    const CHero& target = thrower == 0 ? *world.hero2 : *world.hero1;
    missPending =
        coaching && target.health >= healthBefore && !paths[thrower].empty() && (planning || planner.Done());
}

void CThrowTrail::Advise()
{
    if (!planner.Throws().empty() && planner.Best().outcome.hit)
    {
        TraceCoachThrow(planner.Best());
        advice = L"Coach: the faint path shows a throw that would have hit";
        return;
    }
    // Both distances count towards the target. Released at 100 with the target at 40, side is -1:
    // a path ending at 55 reached 45 of the 60 needed, so the advice is more power.
    const float reached = (paths[thrower].back().x - release.x) * side;
    const float needed = (targetCentre.x - release.x) * side;
    if (stoppedByRock)
    {
        advice = L"Coach: a higher angle, over the rock";
    }
    else if (reached < needed)
    {
        advice = L"Coach: a little more power";
    }
    else
    {
        advice = L"Coach: a little less power";
    }
}

// Recomputes the flight tick by tick from the release point, until it comes within reach of the
// target, leaves the world or fills the path.
void CThrowTrail::TraceCoachThrow(const CThrowPlanner::Throw& hit)
{
    coachPath.clear();
    coachThrow = hit;
    const double radians = static_cast<double>(hit.angle) * 3.14159265358979323846 / 180.0;
    const float speed = hit.power * kThrowFactor;
    Vec3 velocity(side * speed * static_cast<float>(std::cos(radians)),
                  speed * static_cast<float>(std::sin(radians)), 0.0f);
    Vec3 at = release;
    for (int tick = 0; coachPath.size() < maxPathPoints && world.worldBox.ContainsPoint(at.x, at.y, 0.0f);
         ++tick)
    {
        coachPath.push_back(at);
        if ((at - targetCentre).Length() < targetReach)
        {
            break;
        }
        // As a tick plays it: the steering key, then gravity, then the move.
        if (tick < hit.steerTicks)
        {
            velocity.x += side * kSteeringStep;
        }
        velocity.y -= kBananaGravity * tickSeconds;
        at = at + velocity * tickSeconds;
    }
}
