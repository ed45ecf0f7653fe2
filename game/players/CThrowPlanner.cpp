#include "CThrowPlanner.h"

#include "CGameWorld.h"
#include "GameConstants.h"
#include "PortableMath.h"
#include "HZR_PrimitiveCircle.h"
#include "SilentSoundSystem.h"

#include <cmath>

namespace
{

// Lobs from just above the horizontal to nearly straight up: the rock
// stands between the heroes, so only the steep arc of each power counts.
constexpr float kFlattest = 45.0f;
constexpr float kSteepest = 88.0f;
// The strongest power is tried first; when it can hit, the weakest power
// that still can is narrowed down by halving, since the weaker the power,
// the sooner the pulsing bar reaches it on its way up.
constexpr float kWeakest = 2.0f;
constexpr std::size_t kPowersTried = 5;
// Throws played per power at most, and a hit this close to the middle of
// the target ends the search early.
constexpr int kMaxEvaluations = 10;
constexpr float kCentred = 3.0f;
// A bunch still in the air after this long has gone astray.
constexpr int kMaxFlightTicks = 900;
// How far from the hand the aim point is shown.
constexpr float kAimReach = 12.0f;
// Below the target's middle by more than its radius and the bunch's, a
// falling bunch can no longer hit.
constexpr float kBelowTarget = 10.0f;
// Steered for the whole flight, and the angle of a steered lob: steep
// enough to clear the rock and to stay up long enough for the steering.
constexpr int kWholeFlight = kMaxFlightTicks;
constexpr float kSteeredAngle = 62.0f;

Vec3 BunchCentre(const CGameWorld& world)
{
    Vec3 p = world.banana->circle->GetBounds().GetCenter();
    world.banana->PointToWorld(p);
    return p;
}

Vec3 BodyCentre(const CHero& hero)
{
    BoundingCircle c = hero.body->GetBounds();
    hero.CircleToWorld(c);
    return c.GetCenter();
}

const CHero& Opponent(const CGameWorld& world)
{
    return world.playerOneTurn ? *world.hero2 : *world.hero1;
}

// Towards the opponent: +1 to the right, -1 to the left.
float SideOf(const CGameWorld& world)
{
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition();
    return BodyCentre(Opponent(world)).x >= hand.x ? 1.0f : -1.0f;
}

// A hit beats a miss; then the closer to the middle, the better.
bool Better(const CThrowPlanner::Outcome& a, const CThrowPlanner::Outcome& b)
{
    if (a.hit != b.hit)
        return a.hit;
    return std::fabs(a.miss) < std::fabs(b.miss);
}

} // namespace

// One search at one power (regula falsi, Illinois variant) over either the
// angle of an unsteered lob (the flattest goes long, the steepest falls
// short) or the ticks a lob at kSteeredAngle is steered on (none falls
// short, the whole flight goes long).
struct CThrowPlanner::Search
{
    Search(float power, bool steered)
        : power(power), steered(steered), a(steered ? 0.0f : kFlattest),
          b(steered ? static_cast<float>(kWholeFlight) : kSteepest)
    {
    }

    CThrowPlanner::Throw At(float x) const
    {
        if (steered)
            return {power, kSteeredAngle, static_cast<int>(std::lround(x)), {}};
        return {power, x, 0, {}};
    }
    void Keep(const CThrowPlanner::Throw& t, const Outcome& outcome)
    {
        if (!haveBest || Better(outcome, best.outcome))
        {
            best = t;
            best.outcome = outcome;
        }
        haveBest = true;
    }

    float power;
    bool steered;
    float a;
    float b;
    float fa = 0.0f;
    float fb = 0.0f;
    int evaluations = 0;
    CThrowPlanner::Throw best;
    bool haveBest = false;
};

CThrowPlanner::CThrowPlanner()
{
    sim = std::make_unique<CGameWorld>(std::make_unique<SilentSoundSystem>());
    simInput = std::make_unique<CGameInput>(*sim);
}

CThrowPlanner::~CThrowPlanner() = default;

void CThrowPlanner::Load(const CGameWorld& world, CWorldSnapshot& into)
{
    into.Take(world);
    into.Put(*sim);
    sim->state = GameState::Aiming;
    sim->throwing = false;
    // Not loaded yet: the bunch is made at the hand, where loading would make it.
    if (!sim->banana)
    {
        CHero& hero = *sim->ActiveHero();
        if (hero.bananas <= 0)
            hero.bananas = 1;
        hero.AddBanana(*sim);
    }
    into.Take(*sim);
}

void CThrowPlanner::Begin(const CGameWorld& world)
{
    Load(world, start);
    throws.clear();
    search.reset();
    done = false;
}

bool CThrowPlanner::Work(int tickBudget)
{
    const long long until = ticksPlayed + tickBudget;
    while (!done && ticksPlayed < until)
    {
        if (!search)
            search = std::make_unique<Search>(NextPower(), false);
        if (!Step(start, *search))
            continue;
        const Throw found = search->best;
        if (!found.outcome.hit && found.outcome.miss < 0.0f && !search->steered)
        {
            // Short of the target: steered on, it may reach.
            search = std::make_unique<Search>(found.power, true);
            continue;
        }
        throws.push_back(found);
        search.reset();
        done = NextPower() <= 0.0f;
    }
    return done;
}

float CThrowPlanner::NextPower() const
{
    if (throws.empty())
        return kMaxPower;
    if (!throws.front().outcome.hit || throws.size() >= kPowersTried)
        return 0.0f;
    float hits = kMaxPower;
    float misses = kWeakest;
    for (const Throw& t : throws)
    {
        if (t.outcome.hit)
            hits = std::fmin(hits, t.power);
        else
            misses = std::fmax(misses, t.power);
    }
    return 0.5f * (hits + misses);
}

CThrowPlanner::Throw CThrowPlanner::Best() const
{
    Throw best;
    bool have = false;
    for (const Throw& t : throws)
    {
        // Among hits the weakest: the bar reaches it soonest on the way up.
        const bool better = !have || (t.outcome.hit && (!best.outcome.hit || t.power < best.power)) ||
                            (!t.outcome.hit && !best.outcome.hit && Better(t.outcome, best.outcome));
        if (better)
            best = t;
        have = true;
    }
    return best;
}

bool CThrowPlanner::Step(const CWorldSnapshot& from, Search& s)
{
    float x = s.evaluations == 0 ? s.a : s.b;
    if (s.evaluations >= 2)
    {
        x = s.b - s.fb * (s.b - s.a) / (s.fb - s.fa);
        if (!(x > std::fmin(s.a, s.b) && x < std::fmax(s.a, s.b)))
            x = 0.5f * (s.a + s.b);
    }
    const Throw t = s.At(x);
    const Outcome o = PlayThrow(from, t);
    s.Keep(t, o);
    ++s.evaluations;
    const bool centred = o.hit && std::fabs(o.miss) < kCentred;
    if (s.evaluations == 1)
    {
        s.fa = o.miss;
        return centred;
    }
    if (s.evaluations == 2)
    {
        s.fb = o.miss;
        // Both ends on one side: nothing in between comes down on the target.
        return centred || (s.fa > 0.0f) == (s.fb > 0.0f);
    }
    if ((o.miss > 0.0f) != (s.fb > 0.0f))
    {
        s.a = s.b;
        s.fa = s.fb;
    }
    else
    {
        s.fa *= 0.5f;
    }
    s.b = x;
    s.fb = o.miss;
    const float resolution = s.steered ? 1.0f : 0.01f;
    return centred || s.evaluations >= kMaxEvaluations || std::fabs(s.b - s.a) < resolution;
}

CThrowPlanner::Throw CThrowPlanner::Solve(const CWorldSnapshot& from, float power)
{
    Search plain(power, false);
    while (!Step(from, plain))
    {
    }
    if (plain.best.outcome.hit || plain.best.outcome.miss >= 0.0f)
        return plain.best;
    Search steered(power, true);
    while (!Step(from, steered))
    {
    }
    return Better(steered.best.outcome, plain.best.outcome) ? steered.best : plain.best;
}

CThrowPlanner::Throw CThrowPlanner::AimNow(const CGameWorld& world)
{
    CWorldSnapshot now;
    Load(world, now);
    return Solve(now, world.power);
}

Vec3 CThrowPlanner::AimPoint(CGameWorld& world, float angle)
{
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition();
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const float side = SideOf(world);
    return Vec3(hand.x + side * kAimReach * static_cast<float>(portable::Cos(radians)),
                hand.y + kAimReach * static_cast<float>(portable::Sin(radians)), 0.0f);
}

CThrowPlanner::Outcome CThrowPlanner::PlayThrow(const CWorldSnapshot& from, const Throw& t)
{
    from.Put(*sim);
    const Vec3 aim = AimPoint(*sim, t.angle);
    // Released at this power: the swing starts, the bunch leaves when it ends.
    sim->power = t.power;
    sim->ThrowTowards(aim.x, aim.y);
    return PlayFlight(SteerTowardsOpponent(*sim), t.steerTicks);
}

CThrowPlanner::Outcome CThrowPlanner::PredictFlight(const CGameWorld& world, std::uint8_t steer,
                                                    int steerTicks)
{
    CWorldSnapshot now;
    now.Take(world);
    now.Put(*sim);
    return PlayFlight(steer, steerTicks);
}

std::uint8_t CThrowPlanner::SteerTowardsOpponent(CGameWorld& world)
{
    return SideOf(world) > 0.0f ? CommandKeyRight : CommandKeyLeft;
}

CThrowPlanner::Outcome CThrowPlanner::PlayFlight(std::uint8_t steer, int steerTicks)
{
    if (!sim->banana)
        return {};
    const CHero& opponent = Opponent(*sim);
    const int health = opponent.health;
    const float side = SideOf(*sim);
    Vec3 target = BodyCentre(opponent);
    Vec3 last = BunchCentre(*sim);
    bool crossed = false;
    float crossing = 0.0f;
    int flown = 0;
    for (int t = 0; t < kMaxFlightTicks; ++t)
    {
        TickCommand command;
        // Counted in ticks of flight, as the player counts them.
        if (sim->state == GameState::Flying && flown++ < steerTicks)
            command.keys = steer;
        simInput->ApplyTick(command);
        ++ticksPlayed;
        if (opponent.health < health)
            return {true, (last.x - target.x) * side};
        if (!sim->banana)
            break;
        target = BodyCentre(opponent);
        const Vec3 p = BunchCentre(*sim);
        if (!crossed && last.y >= target.y && p.y < target.y)
        {
            // Where between the two looks it came down through the target's height.
            const float f = (last.y - target.y) / (last.y - p.y);
            crossing = (last.x + f * (p.x - last.x) - target.x) * side;
            crossed = true;
        }
        last = p;
        if (crossed && p.y < target.y - kBelowTarget)
            break;
    }
    return {false, crossed ? crossing : (last.x - target.x) * side};
}
