#pragma once

#include "CBanana.h"
#include "CGameText.h"
#include "CHero.h"
#include "CPowerBar.h"
#include "GameState.h"
#include "HZR_BoundingBox.h"
#include "HZR_Color.h"
#include "HZR_PointerArray.h"
#include "HZR_PrimitiveCircle.h"
#include "HZR_PrimitiveList.h"
#include "HZR_PrimitiveRectangleXY.h"
#include "HZR_Transform.h"
#include "MatchChoices.h"
#include "SoundHandle.h"
#include "StatusText.h"
#include "Vec3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BoundingCircle;
class HZR_DrawHelper;
struct LevelLayout;
class SoundSystem;

// The whole game: level, heroes, banana, aiming aids, texts, sounds and the
// match state. Input reaches it as commands (CGameInput), once per tick
// before Update; the views draw it. The world's own methods write state,
// throwing and the launch velocity; the fields are public for the views and
// the tests to read.
class CGameWorld
{
public:
    // With the given sound output: the app's audio, a recording one in tests,
    // a silent one for a world played ahead of time.
    explicit CGameWorld(std::unique_ptr<SoundSystem> sound);
    ~CGameWorld();

    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // Background, platforms, heroes, banana and rock, in that order.
    void Draw(HZR_DrawHelper& helper);
    // The same in parts, for views that keep what does not move: the
    // backdrop (background, platforms), the moving things (heroes, banana)
    // and the front (the rock, over whatever passes behind it). The rock
    // alone gives the same pixels drawn again over itself.
    void DrawBackdrop(HZR_DrawHelper& helper);
    void DrawMoving(HZR_DrawHelper& helper);
    void DrawFront(HZR_DrawHelper& helper);
    // The boxes are w x h, centred on (cx, cy).
    void SetEditorViewBox(float w, float h, float cx, float cy);
    // The close-up centred on the hero whose turn it is.
    void CloseUpOnActiveHero();
    void SetWorldViewBox(float w, float h, float cx, float cy);

    // One tick of that many milliseconds (up to a second counts; a
    // negative length counts as none).
    void Update(std::int32_t milliseconds);
    // Keeps the editor view's rectangle inside the world view's.
    void ClampEditorView();

    // The level and wind of the matches to come: a new level is built and
    // the heroes stand at its start spots (Reset places them again).
    void Choose(const MatchChoices& chosen);
    // The sideways acceleration on the flying bunch this turn, units/s²
    // (positive to the right); 0 with still wind.
    float Wind() const;

    // A fresh match in Idle with player 1 to move.
    void Reset();
    // The Start/Reset button: a match starts from Idle (paused or not); any
    // other state resets, which also ends a pause.
    void StartOrReset();
    // False in Idle, also while paused there: Start/Reset would start.
    bool MatchRunning() const;
    // The player whose input moves the world now (1 or 2): the turn's player
    // while a match runs, paused or not; player 1 before and after a match,
    // whose Start begins the next.
    int PlayerToMove() const;
    // The Pause button: pauses, or returns to the state it paused.
    void TogglePause();
    // The first arrow key of a turn: the movement phase begins (only from
    // TurnStart).
    void BeginMoving();
    // Enter: from TurnStart or Moving, straight to Aiming; false elsewhere.
    bool SkipMove();
    // The aim's release: with a bunch loaded and no swing under way, the
    // swing starts and the launch velocity points from the hand towards
    // (x, y) at the current power.
    void ThrowTowards(float x, float y);
    // The launch velocity a release at (x, y) gives at that power.
    Vec3 ThrowVelocity(float x, float y, float atPower);
    void StartMoveCountdown();
    void NextTurn();
    void EndMatch();
    // 1 or 2 once a hero is out and the match is decided, else 0 (a draw
    // included).
    int Winner() const;
    // Whether a knock-out ends the match now. Random levels play equal turns:
    // the first mover's knock-out waits for the other's reply, and two heroes
    // out on equal health play another round.
    bool KnockOutDecides() const;
    // The active hero's right arm back to rotation 0.
    void ResetThrowingArm();

    void AddText(const wchar_t* text, const Vec3& position, int size, HZR_Color color, bool inEditorView,
                 float lifetime, bool drifts);
    void UpdateTexts(float dt);

    // The power pulse between 1 and 10; runs in every state.
    void UpdatePower(float dt);
    // Shows, moves or hides the aim marker and the power bar.
    void PlaceAimMarker(float x, float y, float z, bool visible);
    // Hides the aim marker and the power bar where they are.
    void HideAimMarker();
    // Stores the velocity the bunch gets when the swing ends; throw sound.
    void Launch(float x, float y, float z);
    // The jump sound on the current effect channel, which it does not advance.
    void PlayJumpSound();
    // Player's loudness settings, 0 to 1; the game's sounds stay as they are.
    void SetSoundVolumes(float music, float effects);

    // Hands a message for the status line to statusOut, if connected.
    void Say(const std::wstring& text) const;
    // The same for an echo of a key the player pressed.
    void Echo(const std::wstring& text) const;

    // hero1 while playerOneTurn, else hero2.
    CHero* ActiveHero() const;

    // Where the world's status messages go; unconnected, they go nowhere.
    std::function<void(const std::wstring&, StatusKind)> statusOut;
    // Set through Choose, which builds the level they name.
    MatchChoices choices;
    // Turns begun since the match started: the wind's place in its sequence.
    std::int32_t windTurn = 0;
    Vec3 launchVelocity;
    HZR_PointerArray<CGameText*> texts;
    HZR_PrimitiveCircle aimMarker;
    CPowerBar powerBar;
    SoundSample jumpSample;
    std::int32_t channelCounter = 0;
    HZR_BoundingBox worldBox;
    HZR_BoundingBox editorViewBox;
    HZR_BoundingBox worldViewBox;
    HZR_PrimitiveList platforms;
    float countdown = 0.0f;
    std::int32_t countdownShown = 0;
    std::unique_ptr<CHero> hero1;
    std::unique_ptr<CHero> hero2;
    GameState state = GameState::Idle;
    GameState savedState = GameState::Idle;
    bool playerOneTurn = true;
    bool highlightViewBox = false;
    std::unique_ptr<CBanana> banana;
    HZR_PrimitiveCircle* hero1Body = nullptr;
    HZR_PrimitiveCircle* hero2Body = nullptr;
    std::unique_ptr<HZR_PrimitiveCircle> rock;
    HZR_PrimitiveRectangleXY background;
    HZR_Transform hero1Start;
    HZR_Transform hero2Start;
    bool throwing = false;
    bool powerRising = true;
    float power = 1.0f;
    SoundStream music;
    SoundSample hitSample;
    SoundSample launchSample;

private:
    void BuildLevel();
    // Platforms, rock and start spots; the heroes stand at the start spots.
    void PlaceLevel(const LevelLayout& level);
    void StartSound();
    // Everything after the texts for one step of dt (at most one step
    // length); false when the movement phase has just ended, which skips the
    // rest of the tick.
    bool Step(float dt);
    // The countdown rule of the movement phase; true when it has just ended it.
    bool RunCountdown(float dt);
    void LandHeroes(const BoundingCircle& c1, const BoundingCircle& c2);
    // Flight, hit, rock and turn end; true when a hit has just ended the match.
    bool UpdateBanana(float dt, const BoundingCircle& c1, const BoundingCircle& c2);
    // The swing has ended: the bunch, if any, flies with the launch velocity.
    void ReleaseBunch();
    // Plays on the current effect channel and moves on to the next (0-31).
    void PlayEffect(SoundSample sample);

    std::unique_ptr<SoundSystem> soundSystem;
};
