#include "CComputerPlayer.h"

#include "CGameWorld.h"
#include "GameConstants.h"

#include <algorithm>
#include <cmath>

namespace
{

// Played ticks of planning per game tick: a few throws, well inside a tick.
constexpr int kPlanTicksPerTick = 1500;
// Ticks the aim point takes from where it is pressed to its target: long
// enough for a person to follow it.
constexpr int kAimMoveTicks = 44;
// Aiming this long without a throw: release whatever the power.
constexpr int kMaxAimTicks = 240;
// Released this close below the plan's power, a throw still counts as at it.
constexpr float kPowerSlack = 0.05f;
// A person does not keep the other waiting: past this many ticks of its
// own (thinking, loading, aiming) the computer throws at the power it has.
constexpr int kDueTicks = 114;
// Flight ticks between two looks at where the bunch will come down, and
// ticks a steering key is held after a look.
constexpr int kSteerLook = 24;
constexpr int kSteerHold = 8;

struct LevelTraits
{
    // Deviations of the aim's angle (degrees) and of the planned steering
    // (a fraction of it).
    float angleError;
    float steerError;
    // Further degrees of aim deviation per unit of wind: wind is hard to judge.
    float windError;
    // How often a bunch of one, two and three is loaded (relative weights).
    int bunchWeights[kMaxBunch];
    int minThink;
    int maxThink;
    // Corrects the flight by steering when it would miss.
    bool corrects;
};

LevelTraits TraitsOf(ComputerLevel level)
{
    switch (level)
    {
    // Measured by the tournament tool: Easy hits about one throw in five,
    // Normal about one in two (single bananas mostly, as seventeen bananas
    // at that rate barely reach seven points of damage), Hard two in three.
    // Changing wind adds its error: on generated levels Easy hits about one
    // in five, Normal under one in two, Hard two in three, and Expert, whose
    // corrections in flight mend most, about seven in eight.
    case ComputerLevel::Easy:
        return {11.0f, 0.3f, 7.0f, {19, 1, 0}, 10, 18, false};
    case ComputerLevel::Normal:
        return {3.3f, 0.15f, 2.2f, {8, 2, 0}, 8, 14, false};
    case ComputerLevel::Hard:
        return {1.8f, 0.08f, 1.0f, {0, 5, 5}, 6, 12, false};
    case ComputerLevel::Expert:
        break;
    }
    return {0.0f, 0.0f, 3.5f, {0, 0, 1}, 6, 12, true};
}

int ChooseBunch(const LevelTraits& traits, CRandom& random)
{
    int total = 0;
    for (int weight : traits.bunchWeights)
        total += weight;
    int pick = random.Between(0, total - 1);
    for (int size = 1; size < kMaxBunch; ++size)
    {
        pick -= traits.bunchWeights[size - 1];
        if (pick < 0)
            return size;
    }
    return kMaxBunch;
}

// Standing on a platform, no longer sliding: where it will aim from.
bool AtRest(const CHero& hero)
{
    return hero.onGround && !hero.inAir && hero.heroVelocity.x == 0.0f;
}

} // namespace

CComputerPlayer::CComputerPlayer(int player, ComputerLevel level, std::uint64_t seed)
    : player(player), level(level), random(seed)
{
}

bool CComputerPlayer::MyTurn(const CGameWorld& world) const
{
    const bool playing = world.state != GameState::Idle && world.state != GameState::GameOver;
    return playing && world.playerOneTurn == (player == 1);
}

void CComputerPlayer::NewTurn(float wind)
{
    const LevelTraits traits = TraitsOf(level);
    turn = Turn();
    turn.started = true;
    turn.thinkTicks = random.Between(traits.minThink, traits.maxThink);
    turn.walkKey = random.Between(0, 1) == 0 ? CommandKeyLeft : CommandKeyRight;
    turn.walkTicks = random.Between(1, 8);
    turn.bunch = ChooseBunch(traits, random);
    // Still air adds exactly nothing, so still-air aims keep their bits.
    const float windAbs = wind < 0.0f ? -wind : wind;
    turn.angleError = static_cast<float>(random.Normal()) * (traits.angleError + traits.windError * windAbs);
    turn.steerError = static_cast<float>(random.Normal()) * traits.steerError;
    turn.fromAngle = static_cast<float>(random.Between(10, 35));
}

void CComputerPlayer::AddInput(CGameWorld& world, TickCommand& command)
{
    // A pause freezes the turn where it is.
    if (world.state == GameState::Paused)
        return;
    if (!MyTurn(world))
    {
        turn = Turn();
        lastState = -1;
        return;
    }
    const int state = static_cast<int>(world.state);
    // Every TurnStart reached anew is a new turn (also one that follows the
    // player's own, when the other has nothing left to throw).
    if (!turn.started || (world.state == GameState::TurnStart && lastState != state))
        NewTurn(world.Wind());
    turn.stateTicks = state == lastState ? turn.stateTicks + 1 : 0;
    lastState = state;

    switch (world.state)
    {
    case GameState::TurnStart:
        ++turn.ownTicks;
        // The first arrow key starts the movement phase.
        if (turn.stateTicks >= turn.thinkTicks)
            command.keys |= turn.walkKey;
        break;
    case GameState::Moving:
        Move(world, command);
        break;
    case GameState::Aiming:
        if (!world.throwing && !turn.released)
            ++turn.ownTicks;
        Aim(world, command);
        break;
    case GameState::Flying:
        Steer(world, command);
        break;
    default:
        break;
    }
}

void CComputerPlayer::Move(CGameWorld& world, TickCommand& command)
{
    // The first tick of Moving is the second the key is held.
    if (turn.stateTicks + 1 < turn.walkTicks)
    {
        command.keys |= turn.walkKey;
        return;
    }
    const CHero& hero = *world.ActiveHero();
    if (turn.skipped || !AtRest(hero))
        return;
    // Standing where it will throw from, it plans now; then Enter ends the
    // move at the moment whose power, by the end of loading and aiming, is
    // the plan's, rather than the countdown's end.
    if (!turn.planned)
    {
        planner.Begin(world);
        turn.planned = true;
    }
    if (!planner.Done())
    {
        planner.Work(kPlanTicksPerTick);
        return;
    }
    const CThrowPlanner::Throw best = planner.Best();
    const float wanted = best.outcome.hit ? best.power : 0.0f;
    // This tick, a press and a let-go per banana, the aim's press and its move.
    const int bunch = std::min(turn.bunch, hero.bananas);
    float power = world.power;
    bool rising = world.powerRising;
    for (int i = 0; i < 2 * bunch + kAimMoveTicks + 1; ++i)
        CPowerBar::Pulse(power, rising, static_cast<float>(kTickMilliseconds) / 1000.0f);
    if (power < wanted - kPowerSlack)
        return;
    command.Add({CommandType::SkipMove});
    turn.skipped = true;
}

void CComputerPlayer::Aim(CGameWorld& world, TickCommand& command)
{
    ++turn.aimTicks;
    if (world.throwing)
        return;
    if (turn.released)
    {
        // A release that threw nothing: aim again.
        if (!world.banana)
            return;
        turn.released = false;
        turn.pressed = false;
    }
    const CHero& hero = *world.ActiveHero();
    const int loaded = world.banana ? world.banana->bunchSize : 0;
    if (loaded < turn.bunch && loaded < kMaxBunch && hero.bananas > 0)
    {
        // Down on one tick, up on the next: one banana per press.
        if (!turn.spaceDown)
            command.keys |= CommandKeySpace;
        turn.spaceDown = !turn.spaceDown;
        return;
    }
    // Nothing left to throw: the turn cannot end by a throw.
    if (!world.banana)
        return;

    if (!turn.planned)
    {
        planner.Begin(world);
        turn.planned = true;
    }
    const bool late = turn.aimTicks >= kMaxAimTicks;
    if (!planner.Done() && !late)
    {
        planner.Work(kPlanTicksPerTick);
        return;
    }
    const CThrowPlanner::Throw best = planner.Best();
    if (!turn.pressed)
    {
        turn.toAngle = best.angle + turn.angleError;
        // Where nothing hits, waiting for a power gains nothing.
        turn.releasePower = best.outcome.hit ? best.power : 0.0f;
        const Vec3 at = CThrowPlanner::AimPoint(world, turn.fromAngle);
        command.Add({CommandType::AimPress, at.x, at.y});
        turn.pressed = true;
        turn.aimStep = 0;
        return;
    }
    if (turn.aimStep < kAimMoveTicks && !late)
    {
        ++turn.aimStep;
        const float f = static_cast<float>(turn.aimStep) / static_cast<float>(kAimMoveTicks);
        const Vec3 at = CThrowPlanner::AimPoint(world, turn.fromAngle + f * (turn.toAngle - turn.fromAngle));
        command.Add({CommandType::AimMove, at.x, at.y});
        return;
    }
    // Holding while the bar pulses, until it reaches the power of the plan.
    if (world.power < turn.releasePower - kPowerSlack && !late && turn.ownTicks < kDueTicks)
        return;
    const CThrowPlanner::Throw now = planner.AimNow(world);
    const Vec3 at = CThrowPlanner::AimPoint(world, now.angle + turn.angleError);
    command.Add({CommandType::AimMove, at.x, at.y});
    command.Add({CommandType::AimRelease, at.x, at.y});
    turn.released = true;
    turn.plannedSteer = static_cast<int>(static_cast<float>(now.steerTicks) * (1.0f + turn.steerError));
    turn.plannedKey = CThrowPlanner::SteerTowardsOpponent(world);
    turn.flown = 0;
    ++throws;
}

void CComputerPlayer::Steer(CGameWorld& world, TickCommand& command)
{
    if (!world.banana)
        return;
    // The steering the throw was planned with, then corrections.
    if (turn.flown++ < turn.plannedSteer)
    {
        command.keys |= turn.plannedKey;
        return;
    }
    if (!TraitsOf(level).corrects)
        return;
    if (turn.steerTicks > 0)
    {
        --turn.steerTicks;
        command.keys |= turn.steerKey;
        return;
    }
    if (turn.stateTicks % kSteerLook != 0)
        return;
    const CThrowPlanner::Outcome ahead = planner.PredictFlight(world, 0, 0);
    if (ahead.hit)
        return;
    // Past the target: steer back towards the thrower, else on towards it.
    const CHero& other = world.playerOneTurn ? *world.hero2 : *world.hero1;
    const bool targetLeft = other.GetWorldPosition().x < world.ActiveHero()->GetWorldPosition().x;
    const bool towardsRight = (ahead.miss > 0.0f) == targetLeft;
    const std::uint8_t key = towardsRight ? CommandKeyRight : CommandKeyLeft;
    const CThrowPlanner::Outcome steered = planner.PredictFlight(world, key, kSteerHold);
    if (!steered.hit && std::fabs(steered.miss) >= std::fabs(ahead.miss))
        return;
    turn.steerKey = key;
    turn.steerTicks = kSteerHold - 1;
    command.keys |= key;
}
