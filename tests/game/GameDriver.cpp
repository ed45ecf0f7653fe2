#include "GameDriver.h"

#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "RecordingSoundSystem.h"
#include "StatusText.h"

#include <cmath>
#include <cstdio>

GameDriver::GameDriver(bool recordDrawing)
{
    HZR_Timer::SetClockSource([this] { return now; });
    SetStatusSink([this](const std::wstring& text) { status.push_back(text); });
    device = HZRD3D_GraphicsSystem::GetInstance().CreateHeadlessContext();
    // Matches run thousands of ticks: keep the record only when a test reads it.
    device->SetRecording(recordDrawing);
    auto recording = std::make_unique<RecordingSoundSystem>();
    sound = recording.get();
    world = std::make_unique<CGameWorld>(std::move(recording));
}

GameDriver::~GameDriver()
{
    world.reset();
    device.reset();
    HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
    HZR_Timer::SetClockSource({});
    SetStatusSink({});
}

void GameDriver::Tick(const Keys& keys, int ms)
{
    now += ms;
    CGameWorld& w = *world;
    CHero& hero = *w.ActiveHero();
    if (w.state == GameState::TurnStart || w.state == GameState::Moving)
    {
        // Only the first arrow key of a turn starts the countdown.
        const auto pressed = [&w]
        {
            if (w.state == GameState::TurnStart)
            {
                w.StartMoveCountdown();
                w.state = GameState::Moving;
            }
        };
        if (keys.left)
        {
            pressed();
            leftHeld = true;
            hero.WalkLeft();
        }
        else if (leftHeld)
        {
            leftHeld = false;
            w.ResetThrowingArm();
        }
        if (keys.right)
        {
            pressed();
            rightHeld = true;
            hero.WalkRight();
        }
        else if (rightHeld)
        {
            rightHeld = false;
            w.ResetThrowingArm();
        }
        const bool standing = !hero.inAir && hero.onGround;
        if (keys.down)
        {
            pressed();
            if (standing)
                hero.Drop();
        }
        if (keys.up)
        {
            pressed();
            if (standing)
            {
                hero.Jump();
                w.PlayJumpSound();
            }
        }
    }
    if (keys.space)
    {
        if (!spaceHeld && w.state == GameState::Aiming)
        {
            spaceHeld = true;
            hero.AddBanana(w);
        }
    }
    else
    {
        spaceHeld = false;
    }
    if (w.state == GameState::Flying && w.banana)
    {
        Vec3 v = w.banana->GetVelocity();
        if (keys.left)
            v.x -= 0.4f;
        if (keys.right)
            v.x += 0.4f;
        w.banana->SetVelocity(v.x, v.y, v.z);
    }
    w.Update();
    if (afterTick)
        afterTick();
}

bool GameDriver::TickUntil(GameState state, int maxTicks)
{
    for (int i = 0; i < maxTicks && world->state != state; ++i)
        Tick();
    return world->state == state;
}

void GameDriver::Start()
{
    if (world->state == GameState::Idle)
        world->state = GameState::TurnStart;
}

void GameDriver::Pause()
{
    CGameWorld& w = *world;
    if (w.state == GameState::Paused)
    {
        w.state = w.savedState;
    }
    else
    {
        w.savedState = w.state;
        w.state = GameState::Paused;
    }
}

void GameDriver::AimAndRelease(float x, float y)
{
    CGameWorld& w = *world;
    if (w.state != GameState::Aiming)
        return;
    w.PlaceAimMarker(x, y, 0.0f, true);
    w.PlaceAimMarker(x, y, 0.0f, false);
    const Vec3 hand = w.ActiveHero()->GetHandWorldPosition(&w.drawHelper);
    Vec3 direction = Vec3(x, y, 0.0f) - hand;
    direction.Normalize();
    if (w.banana)
    {
        w.throwing = !w.throwing;
        const Vec3 v = direction * (w.power * 9.0f);
        w.Launch(v.x, v.y, v.z);
    }
}

void GameDriver::MoveAndLoad(int bunch, float minPower)
{
    // An arrow key towards the hero's own edge of the level starts the countdown.
    Tick(world->playerOneTurn ? Keys{.left = true} : Keys{.right = true});
    TickUntil(GameState::Aiming);
    for (int i = 0; i < bunch; ++i)
    {
        Tick({.space = true});
        Tick();
    }
    for (int i = 0; i < 400 && world->power < minPower; ++i)
        Tick();
}

void GameDriver::PlayTurn(float aimX, float aimY, int bunch, float minPower)
{
    MoveAndLoad(bunch, minPower);
    AimAndRelease(aimX, aimY);
    FlyOut();
}

void GameDriver::PlayHittingTurn(int bunch)
{
    // A lob over the rock needs at least about 70 units per second.
    MoveAndLoad(bunch, 9.0f);

    const CHero& opponent = world->playerOneTurn ? *world->hero2 : *world->hero1;
    const Vec3 body = opponent.GetWorldPosition(&world->drawHelper) + Vec3(0.0f, 1.5f, 0.0f);
    const Vec3 aim = LobAimPoint(body);
    AimAndRelease(aim.x, aim.y);
    FlyOut();
}

Vec3 GameDriver::LobAimPoint(const Vec3& target)
{
    // The steep solution of the ballistic equation from the loaded bunch to
    // the target at the current power, with the bunch's gravity of 20.
    CGameWorld& w = *world;
    const Vec3 from = w.banana->circle->GetCenter();
    const double g = 20.0;
    const double v = w.power * 9.0;
    const double range = std::fabs(target.x - from.x);
    const double rise = target.y - from.y;
    const double root = std::sqrt(v * v * v * v - g * (g * range * range + 2.0 * rise * v * v));
    const double angle = std::atan((v * v + root) / (g * range));
    const double side = target.x > from.x ? 1.0 : -1.0;
    const Vec3 hand = w.ActiveHero()->GetHandWorldPosition(&w.drawHelper);
    return Vec3(hand.x + static_cast<float>(side * 10.0 * std::cos(angle)),
                hand.y + static_cast<float>(10.0 * std::sin(angle)), 0.0f);
}

void GameDriver::PlayMissingTurn()
{
    const Vec3 hand = world->ActiveHero()->GetHandWorldPosition(&world->drawHelper);
    const float away = world->playerOneTurn ? -10.0f : 10.0f;
    PlayTurn(hand.x + away, hand.y);
}

void GameDriver::FlyOut(int maxTicks)
{
    for (int i = 0; i < maxTicks && world->banana; ++i)
        Tick();
}

std::vector<std::wstring> GameDriver::Texts() const
{
    std::vector<std::wstring> result;
    for (int i = 0; i < world->texts.Count(); ++i)
        result.emplace_back(world->texts.Get(i)->text);
    return result;
}

const CGameText* GameDriver::FindText(const std::wstring& text) const
{
    for (int i = world->texts.Count() - 1; i >= 0; --i)
    {
        if (text == world->texts.Get(i)->text)
            return world->texts.Get(i);
    }
    return nullptr;
}

std::vector<int> GameDriver::EffectChannels() const
{
    std::vector<int> channels;
    for (const std::string& call : sound->Calls())
    {
        int channel = 0;
        if (std::sscanf(call.c_str(), "PlaySample %d", &channel) == 1)
            channels.push_back(channel);
    }
    return channels;
}
