/*
 * Checks hero movement at two levels. The small tests call a hero or an arm directly, so velocity,
 * walls, friction and swing angle can be compared with exact numbers. The platform tests go
 * through a GameDriver instead, because landing needs the world's platforms and keys reach only
 * the hero whose turn it is. There a start comes first and ticks follow, since a hero must land
 * before it can jump or drop. Hand positions are read from a driver's heroes without a tick, at
 * their starting places.
 */
#include "GameDriver.h"

#include "CArm.h"
#include "CPalm.h"
#include "HZR_PrimitiveCircle.h"
#include "RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Moves the hero only: rotation and scale come from its present transform, and velocity and the
// ground flags keep their old values. A test that needs a hero at rest must clear heroVelocity
// itself.
void PlaceAt(CHero& hero, float x, float y)
{
    HZR_Transform t = hero.GetTransform();
    t.SetTranslation(x, y, 0.0f);
    hero.SetTransform(t);
}

// The cap applies to the result of the step: 14 + 2 gives 15, and 22, already too fast, also comes
// down to 15. Turning round starts from the present speed, so -15 to the right gives -13 rather
// than a jump to +2.
TEST(Hero, WalkingAddsTwoPerTickUpToFifteen)
{
    struct Case
    {
        float before;
        bool right;
        float after;
    };
    const Case cases[] = {
        {0.0f, true, 2.0f},      {14.0f, true, 15.0f},    {15.0f, true, 15.0f},
        {22.0f, true, 15.0f},    {0.0f, false, -2.0f},    {-14.0f, false, -15.0f},
        {-15.0f, false, -15.0f}, {-22.0f, false, -15.0f}, {-15.0f, true, -13.0f},
    };
    for (const Case& c : cases)
    {
        CHero hero;
        hero.heroVelocity.x = c.before;
        c.right ? hero.WalkRight() : hero.WalkLeft();
        EXPECT_EQ(hero.heroVelocity.x, c.after) << c.before << (c.right ? " right" : " left");
    }
}

TEST(Hero, PhysicsStepAppliesWallsFloorCeilingAndFriction)
{
    struct Case
    {
        const char* what;
        Vec3 at;
        Vec3 velocity;
        float dt;
        Vec3 endAt;
        Vec3 endVelocity;
    };
    // Rows with dt 1 show the order of the step. The hero moves at its full sideways speed and
    // friction comes off afterwards: from -40 at -15 it reaches -55 and keeps -14.6. Against the
    // barrier, -40 + 15 would be -25, so x is held at -32 and the sideways speed is zeroed. The
    // fall speed changes before the move and is capped at 15, hence y = -15. The floor lifts a
    // hero below -32 to -31.5 but leaves its fall speed alone.
    const Case cases[] = {
        {"friction to zero", {-60, 0, 0}, {0.3f, 0, 0}, 0, {-60, 0, 0}, {0, 0, 0}},
        {"friction on a left slide", {-60, 0, 0}, {-0.5f, 0, 0}, 0, {-60, 0, 0}, {-0.1f, 0, 0}},
        {"friction on a right slide", {-60, 0, 0}, {1.0f, 0, 0}, 0, {-60, 0, 0}, {0.6f, 0, 0}},
        {"barrier from the left", {-40, 0, 0}, {15, 0, 0}, 1, {-32, -15, 0}, {0, -15, 0}},
        {"moving away from the barrier", {-40, 0, 0}, {-15, 0, 0}, 1, {-55, -15, 0}, {-14.6f, -15, 0}},
        {"left edge", {-120, 0, 0}, {-10, 0, 0}, 1, {-125, -15, 0}, {0, -15, 0}},
        {"barrier from the right", {40, 0, 0}, {-15, 0, 0}, 1, {32, -15, 0}, {0, -15, 0}},
        {"right edge", {120, 0, 0}, {10, 0, 0}, 1, {125, -15, 0}, {0, -15, 0}},
        {"no wall at x = 0", {0, 0, 0}, {15, 0, 0}, 1, {15, -15, 0}, {14.6f, -15, 0}},
        {"floor catches", {-60, -32.1f, 0}, {0, -3, 0}, 0, {-60, -31.5f, 0}, {0, -3, 0}},
        {"floor at exactly -32", {-60, -32, 0}, {0, -3, 0}, 0, {-60, -32, 0}, {0, -3, 0}},
        {"ceiling while rising", {-60, 32.9f, 0}, {0, 10, 0}, 0.025f, {-60, 33, 0}, {0, -5, 0}},
        {"no ceiling while falling", {-60, 35, 0}, {0, -1, 0}, 0, {-60, 35, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        CHero hero;
        PlaceAt(hero, c.at.x, c.at.y);
        hero.heroVelocity = c.velocity;
        hero.UpdatePhysics(c.dt);
        const Vec3 at = hero.GetTransform().GetTranslation();
        EXPECT_NEAR(at.x, c.endAt.x, 1e-4f) << c.what;
        EXPECT_NEAR(at.y, c.endAt.y, 1e-4f) << c.what;
        EXPECT_NEAR(hero.heroVelocity.x, c.endVelocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(hero.heroVelocity.y, c.endVelocity.y, 1e-5f) << c.what;
    }
}

TEST(Hero, JumpAndDropChangeOnlyHeightAndFallSpeed)
{
    // No world is needed here, as Jump and Drop act on the hero without asking whether it stands.
    // The jump lifts it by 0.5, from 4.5 to 5, and sets the rise to 25; the drop lowers it by 2.5
    // and sets the fall to 5. The sideways 3 survives both.
    CHero hero;
    PlaceAt(hero, -60.0f, 4.5f);
    hero.heroVelocity = Vec3(3.0f, 0.0f, 0.0f);
    hero.Jump();
    EXPECT_EQ(hero.GetTransform().GetTranslation(), Vec3(-60.0f, 5.0f, 0.0f));
    EXPECT_EQ(hero.heroVelocity, Vec3(3.0f, 25.0f, 0.0f));
    EXPECT_TRUE(hero.inAir);
    EXPECT_FALSE(hero.onGround);
    hero.Drop();
    EXPECT_EQ(hero.GetTransform().GetTranslation(), Vec3(-60.0f, 2.5f, 0.0f));
    EXPECT_EQ(hero.heroVelocity, Vec3(3.0f, -5.0f, 0.0f));
}

TEST(Hero, HeroesLandJumpOntoAndDropThroughPlatforms)
{
    GameDriver game;
    CHero& hero = game.Hero1();
    // New heroes fall and may neither jump nor drop before they land.
    EXPECT_FALSE(hero.onGround);
    game.Start();
    game.Tick({.up = true});
    // The key was pressed while the hero still fell, so no jump sound follows the samples loaded
    // at the start, although this same tick lands the hero.
    EXPECT_EQ(game.Sound().Calls().back(), "LoadSample 2 boing_3.wav");
    EXPECT_TRUE(hero.onGround);
    EXPECT_EQ(hero.GetTransform().GetTranslation().y, -31.5f);

    // Up through the platform above (x -130 to -105, top -18) and onto it.
    game.Tick({.up = true});
    EXPECT_EQ(game.Sound().Calls().back(), "PlaySample 0 boing_3.wav");
    // Nothing holds it while the platform is above: it rises on every tick.
    float y = hero.GetTransform().GetTranslation().y;
    // The limit of 120 ticks ends the loop if the hero never lands; the check after it then fails
    // instead of the test hanging.
    for (int i = 0; i < 120 && !hero.onGround; ++i)
    {
        game.Tick();
        const float next = hero.GetTransform().GetTranslation().y;
        EXPECT_GT(next, y) << "tick " << i;
        y = next;
    }
    EXPECT_TRUE(hero.onGround);
    // A standing hero's centre is 4.5 above the platform's top, so a top of -18 gives -13.5.
    EXPECT_EQ(hero.GetTransform().GetTranslation().y, 7.0f - 18.0f - 2.5f);
    // Standing: pulled down and set back every tick.
    for (int i = 0; i < 10; ++i)
        game.Tick();
    EXPECT_EQ(hero.GetTransform().GetTranslation().y, -13.5f);
    EXPECT_EQ(hero.heroVelocity.y, 0.0f);

    game.Tick({.down = true});
    EXPECT_TRUE(hero.inAir);
    // The drop has to clear the platform it stood on, so the next surface to stop it is the ground
    // at -31.5.
    for (int i = 0; i < 200 && !hero.onGround; ++i)
        game.Tick();
    EXPECT_EQ(hero.GetTransform().GetTranslation().y, -31.5f);
}

TEST(Hero, WalkingOffAPlatformMakesTheHeroAirborne)
{
    GameDriver game;
    CHero& hero = game.Hero2();
    // On the platform x 45 to 70, top 0, at its left end.
    PlaceAt(hero, 50.0f, 10.0f);
    // Clearing the velocity lets the hero fall straight down from rest, so it lands at the x where
    // it was placed.
    hero.heroVelocity = Vec3();
    // Keys move the hero whose turn it is, so the left key below needs player 2's turn.
    game.World().playerOneTurn = false;
    game.Start();
    for (int i = 0; i < 40 && !hero.onGround; ++i)
        game.Tick();
    ASSERT_TRUE(hero.onGround);
    EXPECT_EQ(hero.GetTransform().GetTranslation().y, 4.5f);
    // Still standing while the centre is less than 3.5 beyond the end.
    int ticks = 0;
    // The walk from 50 to 41.5 is 8.5 units at no more than 0.375 a tick, so it takes at least 23
    // ticks. That is well within the 160 ticks of the movement time, after which the key would no
    // longer walk the hero.
    while (hero.onGround && ticks < 200)
    {
        game.Tick({.left = true});
        ++ticks;
    }
    ASSERT_FALSE(hero.onGround);
    EXPECT_TRUE(hero.inAir);
    EXPECT_LE(hero.GetTransform().GetTranslation().x, 45.0f - 3.5f);
    // The player 1 hero keeps standing on the ground meanwhile.
    EXPECT_TRUE(game.Hero1().onGround);
    const float y = hero.GetTransform().GetTranslation().y;
    game.Tick({.up = true});
    EXPECT_LT(hero.GetTransform().GetTranslation().y, y) << "no jump in the air";
}

TEST(Hero, SwingStepsForwardByTwoAndAHalfAndEndsAtNinety)
{
    struct Case
    {
        float from;
        float to;
        bool underWay;
    };
    // An arm at 86 goes straight to 90 rather than to 88.5 and reports the end, while 85 still
    // makes a plain step to 87.5. An arm already at 90 stays there, so a further call does no
    // harm.
    const Case cases[] = {
        {0.0f, 2.5f, true}, {86.0f, 90.0f, false}, {90.0f, 90.0f, false}, {85.0f, 87.5f, true}};
    for (const Case& c : cases)
    {
        CArm arm(L"RightArm", 1.65f, 2.8f, 0.0f, nullptr);
        HZR_Transform t = arm.GetTransform();
        t.SetRotation(c.from);
        arm.SetTransform(t);
        EXPECT_EQ(arm.SwingStep(), c.underWay) << c.from;
        EXPECT_NEAR(arm.GetTransform().GetRotation(), c.to, 1e-4f) << c.from;
    }

    CArm arm(L"RightArm", 1.65f, 2.8f, 0.0f, nullptr);
    // The count starts at 1 because the call that ends the swing returns false and is not counted
    // by the loop: 35 steps under way and the last one make 36 times 2.5, or 90 degrees.
    int steps = 1;
    while (arm.SwingStep())
        ++steps;
    EXPECT_EQ(steps, 36);
    EXPECT_EQ(arm.GetTransform().GetRotation(), 90.0f);
}

TEST(Hero, ASwungHandPointsSixUnitsAheadAtShoulderHeight)
{
    GameDriver game;
    struct Case
    {
        CHero* hero;
        float shoulderX;
        float facing;
    };
    // The arm hangs 1.65 to the side of the hero's centre and 2.8 above it. Player 2's hero is
    // mirrored, so its offset and its facing change sign.
    const Case cases[] = {{&game.Hero1(), -112.0f + 1.65f, 1.0f}, {&game.Hero2(), 112.0f - 1.65f, -1.0f}};
    for (const Case& c : cases)
    {
        const Vec3 down = c.hero->GetHandWorldPosition();
        EXPECT_NEAR(down.x, c.shoulderX, 1e-4f);
        // The hand is 6 below the shoulder while the arm hangs: 2.8 - 6 = -3.2 from the hero's
        // centre.
        EXPECT_NEAR(down.y, -31.5f - 3.2f, 1e-4f);
        // SwingStep turns the arm itself, so the loop needs no body; no tick runs, and the hero
        // stays where it was.
        while (c.hero->rightArm->SwingStep())
        {
        }
        const Vec3 ahead = c.hero->GetHandWorldPosition();
        EXPECT_NEAR(ahead.x, c.shoulderX + 6.0f * c.facing, 1e-4f);
        EXPECT_NEAR(ahead.y, -31.5f + 2.8f, 1e-4f);
    }
}

} // namespace
