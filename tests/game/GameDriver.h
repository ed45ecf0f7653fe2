#pragma once

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CScriptedPlayer.h"
#include "GameConstants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RecordingSoundSystem;

// The arrow keys and SPACE as held during one tick.
struct Keys
{
    bool left = false;
    bool right = false;
    bool down = false;
    bool up = false;
    bool space = false;
};

// Plays the world without a window or device: a recording sound system, and
// one tick at a time through the game's commands; whole turns are played by
// the scripted player.
class GameDriver
{
public:
    GameDriver();
    ~GameDriver();

    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    CGameWorld& World() { return *world; }
    CHero& Hero1() { return *world->hero1; }
    CHero& Hero2() { return *world->hero2; }
    CHero& Active() { return *world->ActiveHero(); }
    RecordingSoundSystem& Sound() { return *sound; }

    CGameInput& Input() { return *input; }

    // One tick with these keys held, ms after the previous one.
    void Tick(const Keys& keys = {}, int ms = kTickMilliseconds);
    // One tick with this input (its length included).
    void Tick(const TickCommand& command);
    // Ticks until the state is that one; false after maxTicks without it.
    bool TickUntil(GameState state, int maxTicks = 2000);
    // One tick with Enter pressed.
    void TickWithEnter(const Keys& keys = {});
    // The Start button in Idle; Pause toggles as the Pause button does.
    void Start();
    void Pause();

    // Left press at the aim point, then release there: marker and bar shown
    // and hidden, and with a bunch loaded the throw towards the point.
    void AimAndRelease(float x, float y);
    // From TurnStart: one arrow key, the countdown, `bunch` SPACE presses,
    // then ticks until the power is at least minPower.
    void MoveAndLoad(int bunch, float minPower = 1.0f);
    // The scripted player plays one turn to its end (the bunch gone).
    void PlayPlannedTurn(const CScriptedPlayer::Plan& plan);
    // MoveAndLoad, a throw towards the point, and the flight to its end.
    void PlayTurn(float aimX, float aimY, int bunch = 1, float minPower = 1.0f);
    // Where to aim so that the loaded bunch, thrown at the current power,
    // comes down steeply on the target.
    Vec3 LobAimPoint(const Vec3& target) { return CScriptedPlayer::LobAimPoint(*world, target); }
    // A lob from the active hero's hand that lands on the opposing hero.
    void PlayHittingTurn(int bunch);
    // A flat throw away from the rock that leaves the world at the side.
    void PlayMissingTurn();
    // Ticks while a bunch is loaded or flying.
    void FlyOut(int maxTicks = 2000);

    // The texts of the list, oldest first.
    std::vector<std::wstring> Texts() const;
    // The last text with that content, or null.
    const CGameText* FindText(const std::wstring& text) const;
    // The channels of the effects played so far (Sound().ClearCalls() forgets them).
    std::vector<int> EffectChannels() const;
    const std::vector<std::wstring>& Status() const { return status; }
    // Called after every tick (the golden trace hashes the world there).
    void SetAfterTick(std::function<void()> hook) { afterTick = std::move(hook); }
    // The ticks' lengths so far, from 1000, in milliseconds.
    std::int32_t Now() const { return now; }

private:
    std::int32_t now = 1000;
    RecordingSoundSystem* sound = nullptr;
    std::unique_ptr<CGameWorld> world;
    std::unique_ptr<CGameInput> input;
    CScriptedPlayer player;
    std::vector<std::wstring> status;
    std::function<void()> afterTick;
};
