#include "CScriptedPlayer.h"

#include "CGameWorld.h"
#include "GameConstants.h"
#include "PortableMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ticks to wait in Idle and GameOver before pressing the button.
constexpr int kButtonDelay = 2;
// A turn that has not ended after this many ticks of Aiming cannot end.
constexpr int kStuckTicks = 400;
} // namespace

void CScriptedPlayer::AddInput(CGameWorld& world, TickCommand& command)
{
    const int state = static_cast<int>(world.state);
    stateTicks = state == lastState ? stateTicks + 1 : 0;
    lastState = state;
    const CommandKey edgeKey = world.playerOneTurn ? CommandKeyLeft : CommandKeyRight;
    const CommandKey middleKey = world.playerOneTurn ? CommandKeyRight : CommandKeyLeft;
    const CommandKey walkKey = plan.towardsMiddle ? middleKey : edgeKey;

    switch (world.state)
    {
    case GameState::Idle:
        if (plan.playsMatches && stateTicks == kButtonDelay)
            command.Add({CommandType::StartReset});
        break;
    case GameState::TurnStart:
        if (stateTicks >= plan.startDelay)
            command.keys |= walkKey;
        break;
    case GameState::Moving:
        // The first tick of Moving is the second the key is held.
        if (stateTicks + 1 < plan.walkTicks)
            command.keys |= walkKey;
        if (stateTicks == plan.jumpAt)
            command.keys |= CommandKeyUp;
        break;
    case GameState::Aiming:
        Aiming(world, command);
        break;
    case GameState::GameOver:
        if (plan.playsMatches && stateTicks == kButtonDelay)
        {
            ++matches;
            command.Add({CommandType::StartReset});
        }
        break;
    default:
        break;
    }
}

void CScriptedPlayer::Aiming(CGameWorld& world, TickCommand& command)
{
    if (stateTicks == 0)
    {
        loaded = 0;
        aimPhase = 0;
    }
    if (plan.playsMatches && stateTicks == kStuckTicks)
    {
        // A hero without bananas cannot end the turn: start afresh.
        command.Add({CommandType::StartReset});
        return;
    }
    // Down on one tick, up on the next: one banana per press.
    if (Loading(world))
    {
        if (stateTicks % 2 == 0)
            command.keys |= CommandKeySpace;
        else
            ++loaded;
        return;
    }
    if (plan.aim == Aim::None || aimPhase > plan.aimMoves || world.power < plan.minPower)
        return;
    const Vec3 at = AimPoint(world);
    if (aimPhase == 0)
    {
        command.Add({CommandType::AimPress, at.x, at.y});
    }
    if (aimPhase > 0 && aimPhase <= plan.aimMoves)
        command.Add({CommandType::AimMove, at.x, at.y});
    if (aimPhase == plan.aimMoves)
    {
        command.Add({CommandType::AimRelease, at.x, at.y});
        if (world.banana)
            ++throws;
    }
    ++aimPhase;
}

bool CScriptedPlayer::Loading(CGameWorld& world) const
{
    return loaded < plan.bunch && world.ActiveHero()->bananas > 0;
}

bool CScriptedPlayer::ReadyToAim(CGameWorld& world) const
{
    // Only once a tick of this Aiming has been asked for: the count is from it.
    return world.state == GameState::Aiming && lastState == static_cast<int>(GameState::Aiming) &&
           !Loading(world) && world.power >= plan.minPower;
}

Vec3 CScriptedPlayer::AimPoint(CGameWorld& world) const
{
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition();
    const float side = world.playerOneTurn ? 1.0f : -1.0f;
    switch (plan.aim)
    {
    case Aim::Away:
        return Vec3(hand.x - side * plan.aimReach, hand.y, 0.0f);
    case Aim::Diagonal:
        return Vec3(hand.x + side * plan.aimReach, hand.y + plan.aimReach, 0.0f);
    case Aim::Opponent:
    case Aim::None:
        break;
    }
    if (!world.banana)
        return hand;
    const CHero& opponent = world.playerOneTurn ? *world.hero2 : *world.hero1;
    // The middle of the opponent's body.
    const Vec3 body = opponent.GetWorldPosition() + Vec3(0.0f, kBodyRise, 0.0f);
    return LobAimPoint(world, body, plan.aimReach);
}

Vec3 CScriptedPlayer::LobAimPoint(CGameWorld& world, const Vec3& target, float reach)
{
    const Vec3 from = world.banana->circle->GetCenter();
    const double g = kBananaGravity;
    const double v = static_cast<double>(world.power) * kThrowFactor;
    const double range = std::max(1.0, static_cast<double>(std::fabs(target.x - from.x)));
    const double rise = target.y - from.y;
    // Out of reach: the widest lob.
    const double root =
        std::sqrt(std::max(0.0, v * v * v * v - g * (g * range * range + 2.0 * rise * v * v)));
    const double angle = portable::Atan((v * v + root) / (g * range));
    const double side = target.x > from.x ? 1.0 : -1.0;
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition();
    return Vec3(hand.x + static_cast<float>(side * reach * portable::Cos(angle)),
                hand.y + static_cast<float>(reach * portable::Sin(angle)), 0.0f);
}
