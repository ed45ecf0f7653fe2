/*
 * Plays short pieces of a match through GameDriver and checks the rules around them: what keys do
 * in a given state, which texts appear, how the level is laid out, and what a reset, a turn end or
 * a tick of falling changes. In the key test a row names a starting phase; Prepare drives a new
 * game there, one tick applies the keys, and the world is compared with values read just before.
 * The text test instead runs its steps in order on a single world, so later rows build on earlier
 * ones.
 */
#include "GameDriver.h"

#include "CArm.h"
#include "HZR_PrimitiveCircle.h"
#include "RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace
{

float ArmRotation(const CHero& hero)
{
    return hero.rightArm->GetTransform().GetRotation();
}

// Starting points for Prepare, not game states: MovingInAir is GameState::Moving with the hero off
// the ground, where UP and DOWN still write their text but do not move him.
enum class Phase
{
    TurnStartStanding,
    MovingInAir,
    Aiming,
    Flying,
};

// Brings player 1's turn into the state, hero 1 standing on a platform
// unless in the air.
void Prepare(GameDriver& game, Phase setup)
{
    game.Start();
    HZR_Transform t = game.Hero1().GetTransform();
    t.SetTranslation(-117.5f, -10.0f, 0.0f);
    game.Hero1().SetTransform(t);
    // Twenty ticks of 0.025 s let him land on the platform whose top is at y -18; the standing
    // rows need this, since he can't jump or drop in the air.
    for (int i = 0; i < 20; ++i)
        game.Tick();
    switch (setup)
    {
    case Phase::TurnStartStanding:
        break;
    case Phase::MovingInAir:
        // The first tick makes him jump and the empty one lets go of UP, so the row's own key
        // comes while he is airborne.
        game.Tick({.up = true});
        game.Tick();
        break;
    case Phase::Aiming:
        game.MoveAndLoad(0);
        break;
    case Phase::Flying:
        game.MoveAndLoad(1);
        game.AimAndRelease(0.0f, 40.0f);
        game.TickUntil(GameState::Flying);
        break;
    }
    // Jumping and throwing on the way here made sounds, which would otherwise be taken for the
    // effect of the row's key.
    game.Sound().ClearCalls();
}

// The key table: each key in each state, with its status text and effect.
TEST(Rules, KeysActByState)
{
    // The checks below compare what was seen with whether the row names that effect, so a row also
    // fails when an effect it doesn't name shows up.
    enum Effect
    {
        Nothing,
        Walked,
        Jumped,
        Dropped,
        Loaded,
        Steered,
    };
    struct Case
    {
        Phase phase;
        Keys keys;
        GameState after;
        const wchar_t* status; // null: none written
        Effect effect;
    };
    const Case cases[] = {
        {Phase::TurnStartStanding, {.left = true}, GameState::Moving, L"Left Arrow Pressed!", Walked},
        {Phase::TurnStartStanding, {.right = true}, GameState::Moving, L"Right Arrow Pressed!", Walked},
        {Phase::TurnStartStanding, {.up = true}, GameState::Moving, L"Up Arrow Pressed!", Jumped},
        {Phase::TurnStartStanding, {.down = true}, GameState::Moving, L"Down Arrow Pressed!", Dropped},
        {Phase::TurnStartStanding, {.space = true}, GameState::TurnStart, nullptr, Nothing},
        // Jump and Drop only while standing; the text all the same.
        {Phase::MovingInAir, {.up = true}, GameState::Moving, L"Up Arrow Pressed!", Nothing},
        {Phase::MovingInAir, {.down = true}, GameState::Moving, L"Down Arrow Pressed!", Nothing},
        {Phase::Aiming, {.left = true}, GameState::Aiming, nullptr, Nothing},
        {Phase::Aiming, {.up = true}, GameState::Aiming, nullptr, Nothing},
        {Phase::Aiming, {.space = true}, GameState::Aiming, L"Space Bar Pressed!", Loaded},
        {Phase::Flying, {.left = true}, GameState::Flying, nullptr, Steered},
        {Phase::Flying, {.space = true}, GameState::Flying, nullptr, Nothing},
    };
    for (const Case& c : cases)
    {
        GameDriver game;
        Prepare(game, c.phase);
        const std::size_t statuses = game.Status().size();
        const int texts = game.World().texts.Count();
        const bool banana = game.World().banana != nullptr;
        const float steered = banana ? game.World().banana->GetVelocity().x : 0.0f;
        // In the air he already has a vertical speed, so a jump is recognised by a gain of more
        // than 10 in the tick, not by the speed itself.
        const float rising = game.Hero1().heroVelocity.y;
        // The row number is the distance from the table's start, which needs c to be a reference;
        // a copy would lie outside the array.
        const std::string name = std::to_string(static_cast<int>(c.phase)) + " " + std::to_string(&c - cases);

        game.Tick(c.keys);
        CGameWorld& world = game.World();
        const CHero& hero = game.Hero1();
        EXPECT_EQ(world.state, c.after) << name;
        if (c.status)
        {
            // The count must grow before the last text is compared: in the air, Prepare's own jump
            // has already written "Up Arrow Pressed!" and would satisfy the comparison by itself.
            // A failed assert also ends the test before back() is reached.
            ASSERT_GT(game.Status().size(), statuses) << name;
            EXPECT_EQ(game.Status().back(), c.status) << name;
        }
        else
        {
            EXPECT_EQ(game.Status().size(), statuses) << name;
        }
        // DOWN and UP start the movement phase as the side arrows do.
        EXPECT_EQ(world.texts.Count() > texts,
                  c.phase == Phase::TurnStartStanding && c.after == GameState::Moving)
            << name;
        EXPECT_EQ(hero.heroVelocity.x != 0.0f, c.effect == Walked) << name;
        EXPECT_EQ(hero.heroVelocity.y > rising + 10.0f, c.effect == Jumped) << name;
        // A drop leaves -5 less one 0.025 s step of gravity at the end of the tick.
        EXPECT_EQ(hero.heroVelocity.y == -5.0f - kHeroGravity * 0.025f, c.effect == Dropped) << name;
        // The jump sound comes with the jump only.
        EXPECT_EQ(!game.Sound().Calls().empty(), c.effect == Jumped) << name;
        EXPECT_EQ(!banana && world.banana, c.effect == Loaded) << name;
        if (c.phase == Phase::Flying && world.banana)
        {
            EXPECT_EQ(world.banana->GetVelocity().x == steered - kSteeringStep, c.effect == Steered) << name;
        }
    }
}

TEST(Rules, ReleasingAnArrowLowersTheThrowingArm)
{
    struct Case
    {
        const char* name;
        Keys held;
        bool CGameInput::*flag;
    };
    const Case cases[] = {
        {"left", {.left = true}, &CGameInput::leftHeld},
        {"right", {.right = true}, &CGameInput::rightHeld},
    };
    for (const Case& c : cases)
    {
        GameDriver game;
        game.Start();
        game.Tick(c.held);
        HZR_Transform arm = game.Hero1().rightArm->GetTransform();
        // Set by hand to an angle other than 0 so that lowering can be seen. The tick with the key
        // still held must leave it at 45; the tick without the key brings it to 0 and clears the
        // flag.
        arm.SetRotation(45.0f);
        game.Hero1().rightArm->SetTransform(arm);
        game.Tick(c.held);
        EXPECT_EQ(ArmRotation(game.Hero1()), 45.0f) << c.name;
        game.Tick();
        EXPECT_EQ(ArmRotation(game.Hero1()), 0.0f) << c.name;
        EXPECT_FALSE(game.Input().*c.flag) << c.name;
    }
}

// Every announcement with its look and life, as made.
TEST(Rules, TextsTable)
{
    struct Case
    {
        const wchar_t* text;
        int size;
        HZR_Color color;
        float lifetime;
        Vec3 position;
        bool inEditorView;
        bool drifts;
    };
    const HZR_Color green = HZR_Color::FromRGBA(0, 255, 0, 255);
    const HZR_Color red = HZR_Color::FromRGBA(255, 0, 0, 255);
    const Vec3 banner(0.0f, 30.0f, 0.0f);
    GameDriver game;
    // One world serves the whole table, so the order of rows matters: two NextTurn calls give
    // player 2 and then player 1, and the match-end rows first undo the health set by the row
    // before.
    CGameWorld& world = game.World();
    const Vec3 victim = game.Hero2().GetWorldPosition();
    const std::pair<std::function<void()>, Case> cases[] = {
        {[&] { world.Reset(); },
         {L"Tamblewick - Vexlor", 50, HZR_Color::FromRGBA(255, 255, 0, 0), 0.01f, banner, false, false}},
        {[&] { world.StartMoveCountdown(); },
         {L"Movement Time Remaining:", 50, HZR_Color::FromRGBA(0, 255, 0, 0), 5.0f, banner, false, false}},
        {[&]
         {
             world.state = GameState::Moving;
             // With 3.5 s left and countdownShown at 4, an update of no time must still put up the
             // 4.
             world.countdown = 3.5f;
             world.countdownShown = 4;
             world.Update(0);
         },
         {L"4", 100, green, 0.8f, Vec3(100.0f, 30.0f, 0.0f), false, false}},
        {[&] { world.NextTurn(); }, {L"Player #2's Turn", 50, green, 1.0f, banner, false, false}},
        {[&] { world.NextTurn(); }, {L"Player #1's Turn", 50, green, 1.0f, banner, false, false}},
        {[&] { game.Hero2().TakeDamage(world, 2); },
         {L"- 2", 50, HZR_Color::FromRGBA(255, 0, 0, 0), 3.0f, Vec3(victim.x + 22.0f, victim.y - 18.0f, 0.0f),
          true, true}},
        {[&]
         {
             game.Hero1().health = 0;
             world.EndMatch();
         },
         {L"Player #2 Wins!", 50, red, 0.2f, banner, false, false}},
        {[&]
         {
             game.Hero1().health = 1;
             game.Hero2().health = 0;
             world.EndMatch();
         },
         {L"Player #1 Wins!", 50, red, 0.2f, banner, false, false}},
        {[&]
         {
             game.Hero2().health = 1;
             game.Hero1().bananas = 0;
             game.Hero2().bananas = 0;
             world.EndMatch();
         },
         {L"Draw", 75, red, 0.2f, banner, false, false}},
    };
    for (const auto& [make, c] : cases)
    {
        make();
        // The newest text is the last in the list. With an empty list the index below would be -1,
        // so the assert stops first.
        ASSERT_GT(world.texts.Count(), 0);
        const CGameText& t = *world.texts.Get(world.texts.Count() - 1);
        EXPECT_EQ(std::wstring(t.text), c.text);
        EXPECT_EQ(t.size, c.size) << t.text;
        EXPECT_EQ(t.color, c.color) << t.text;
        EXPECT_EQ(t.lifetime, c.lifetime) << t.text;
        EXPECT_EQ(t.position, c.position) << t.text;
        EXPECT_EQ(t.inEditorView, c.inEditorView) << t.text;
        EXPECT_EQ(t.drifts, c.drifts) << t.text;
    }
}

// The level as built: platforms, rock, a bunch's size.
TEST(Rules, LevelTable)
{
    // Min x, min y, max x, max y, in the order the world stores its platforms. The second row, for
    // example, is 25 wide and 2 thick with its middle at x -117.5, the spot Prepare uses.
    const float corners[13][4] = {
        {-136, -44, 136, -36}, {-130, -20, -105, -18}, {-90, -20, -65, -18}, {-130, 16, -105, 18},
        {-110, -2, -85, 0},    {-70, -2, -45, 0},      {-90, 16, -65, 18},   {105, -20, 130, -18},
        {65, -20, 90, -18},    {105, 16, 130, 18},     {85, -2, 110, 0},     {45, -2, 70, 0},
        {65, 16, 90, 18},
    };
    GameDriver game;
    CGameWorld& world = game.World();
    ASSERT_EQ(world.platforms.Count(), 13);
    for (int i = 0; i < 13; ++i)
    {
        // The cast is unchecked: it relies on a platform's first volume being a box, and the null
        // test catches just a missing one.
        const auto* box = static_cast<const HZR_BoundingBox*>(world.platforms.Get(i)->GetBoundingVolume(0));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->min, Vec3(corners[i][0], corners[i][1], 0.0f)) << i;
        EXPECT_EQ(box->max, Vec3(corners[i][2], corners[i][3], 0.0f)) << i;
    }
    EXPECT_EQ(world.rock->GetCenter(), Vec3(0.0f, -27.0f, 0.0f));
    EXPECT_EQ(world.rock->GetRadius(), 40.0f);
    EXPECT_EQ(CBanana(0.0f, 0.0f, 0.0f).circle->GetRadius(), 2.0f);
}

// Reset from player 2's turn, mid-swing, with texts up.
TEST(Rules, ResetGivesPlayerOneAFreshMatch)
{
    GameDriver game;
    game.Start();
    game.PlayMissingTurn();
    ASSERT_FALSE(game.World().playerOneTurn);
    game.MoveAndLoad(1);
    game.AimAndRelease(100.0f, 20.0f);
    // Ten ticks stay inside the 36-tick swing of hero 2, whose turn it is after the miss; his arm
    // must be raised here or the later 0 would prove nothing.
    for (int i = 0; i < 10; ++i)
        game.Tick();
    ASSERT_NE(ArmRotation(game.Hero2()), 0.0f);

    game.Start();
    CGameWorld& world = game.World();
    EXPECT_TRUE(world.playerOneTurn);
    EXPECT_EQ(game.Texts(), std::vector<std::wstring>{L"Tamblewick - Vexlor"});
    EXPECT_EQ(ArmRotation(game.Hero1()), 0.0f);
    EXPECT_EQ(ArmRotation(game.Hero2()), 0.0f);
}

TEST(Rules, TheTurnEndLowersTheThrowersArmAndTheCloseUpFollowedTheBunch)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(1, 9.0f);
    HZR_Transform arm = game.Hero2().rightArm->GetTransform();
    // Hero 2 isn't throwing; his raised arm shows that the turn end lowers the thrower's arm and
    // leaves the other at 30.
    arm.SetRotation(30.0f);
    game.Hero2().rightArm->SetTransform(arm);
    const Vec3 hand = game.Hero1().GetHandWorldPosition();
    game.AimAndRelease(hand.x + 3.0f, hand.y + 10.0f);
    ASSERT_TRUE(game.TickUntil(GameState::Flying));
    for (int i = 0; i < 60; ++i)
    {
        game.Tick();
        CGameWorld& world = game.World();
        // The circle's centre is in the banana's own space; PointToWorld changes the point in
        // place to its position in the level.
        Vec3 at = world.banana->circle->GetBounds().GetCenter();
        world.banana->PointToWorld(at);
        // Centred on the bunch as far as the level's edges allow.
        EXPECT_NEAR(world.editorViewBox.GetCenter().x, std::clamp(at.x, -99.0f, 99.0f), 1e-3f);
        EXPECT_NEAR(world.editorViewBox.GetCenter().y, std::clamp(at.y, -20.0f, 20.0f), 1e-3f);
    }
    game.FlyOut();
    EXPECT_FALSE(game.World().playerOneTurn);
    EXPECT_EQ(ArmRotation(game.Hero1()), 0.0f);
    EXPECT_EQ(ArmRotation(game.Hero2()), 30.0f);
}

// Both heroes fall and are marked airborne, whoever's turn it is.
TEST(Rules, BothHeroesFallWhateverTheTurn)
{
    for (bool playerOne : {true, false})
    {
        GameDriver game;
        game.World().playerOneTurn = playerOne;
        game.Start();
        for (CHero* hero : {&game.Hero1(), &game.Hero2()})
        {
            HZR_Transform t = hero->GetTransform();
            // 30 is above the highest platform top, at 18, so both heroes start the tick with
            // nothing under their feet.
            t.SetTranslation(t.GetTranslation().x, 30.0f, 0.0f);
            hero->SetTransform(t);
        }
        game.Tick();
        for (CHero* hero : {&game.Hero1(), &game.Hero2()})
        {
            EXPECT_LT(hero->GetTransform().GetTranslation().y, 30.0f) << playerOne;
            EXPECT_TRUE(hero->inAir) << playerOne;
            EXPECT_FALSE(hero->onGround) << playerOne;
        }
    }
}

} // namespace
