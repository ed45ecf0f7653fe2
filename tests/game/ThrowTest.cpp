/*
 * Follows a throw from loading through aiming, swing and flight to the hit or miss that passes the
 * turn, checking bananas, sounds, texts and speeds on the way. Tests of the whole path go through
 * GameDriver in a fixed order: Start, MoveAndLoad, AimAndRelease, then ticks until the bunch flies
 * and the turn ends. Others call a single step directly, such as UpdatePower, Launch or Fly, to
 * check its arithmetic with chosen numbers. A tick is 0.025 s, from which the expected distances
 * and tick counts follow.
 */
#include "GameDriver.h"

#include "HZR_PrimitiveCircle.h"
#include "RecordingSoundSystem.h"

#include <gtest/gtest.h>

namespace
{

TEST(Throw, AHitCostsTheBunchShowsDamageAndPassesTheTurnInTheSameTick)
{
    GameDriver game;
    game.Start();
    game.PlayHittingTurn(2);
    CGameWorld& world = game.World();
    EXPECT_EQ(game.Hero2().health, 5);
    EXPECT_EQ(world.banana, nullptr);
    EXPECT_EQ(world.state, GameState::TurnStart);
    EXPECT_FALSE(world.playerOneTurn);
    EXPECT_EQ(game.Texts().back(), L"Player #2's Turn");
    // Launch on channel 0, the hit on the next one.
    EXPECT_EQ(game.Sound().Calls().back(), "PlaySample 1 ow2.wav");
    EXPECT_EQ(game.EffectChannels(), (std::vector<int>{0, 1}));
    // Two effects have used channels 0 and 1, so the counter now stands at the one the next effect
    // will take.
    EXPECT_EQ(world.channelCounter, 2);

    const CGameText* damage = game.FindText(L"- 2");
    ASSERT_NE(damage, nullptr);
    const Vec3 victim = game.Hero2().GetWorldPosition();
    EXPECT_EQ(damage->position, Vec3(victim.x + 22.0f, victim.y - 18.0f, 0.0f));
    EXPECT_TRUE(damage->inEditorView);
    EXPECT_TRUE(damage->drifts);
    EXPECT_EQ(damage->color, HZR_Color::FromRGBA(255, 0, 0, 0));

    // The damage text rises 10 units a second and is gone after 3 s of play.
    const float startY = damage->position.y;
    for (int i = 0; i < 60; ++i)
        game.Tick();
    // 60 ticks are 1.5 s, hence 15 units. The text is looked up again, so the check doesn't rely
    // on the earlier pointer outliving the ticks.
    EXPECT_NEAR(game.FindText(L"- 2")->position.y, startY + 15.0f, 0.001f);
    // This makes 121 ticks, or 3.025 s; at 120 the text would be right at its 3 s limit, where
    // rounding could decide.
    for (int i = 0; i < 61; ++i)
        game.Tick();
    EXPECT_EQ(game.FindText(L"- 2"), nullptr);
}

TEST(Throw, ABunchLeavingTheWorldEndsTheTurnWithoutDamage)
{
    GameDriver game;
    game.Start();
    game.PlayMissingTurn();
    EXPECT_EQ(game.Hero2().health, 7);
    EXPECT_EQ(game.Hero1().bananas, 16);
    EXPECT_EQ(game.World().state, GameState::TurnStart);
    EXPECT_FALSE(game.World().playerOneTurn);
    EXPECT_EQ(game.EffectChannels(), std::vector<int>{0});
    // The close-up is centred on the new player (then kept inside the level).
    EXPECT_EQ(game.World().editorViewBox.max.x, 132.0f);
}

TEST(Throw, TheRockStopsTheSidewaysFlightAndTheBunchDrops)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(1, 9.0f);
    CGameWorld& world = game.World();
    // The target is about 43.8 from the rock's centre at (0, -27), just outside the 42 at which a
    // bunch of radius 2 touches the rock of radius 40.
    const Vec3 aim = game.LobAimPoint(Vec3(-20.0f, 12.0f, 0.0f));
    game.AimAndRelease(aim.x, aim.y);
    ASSERT_TRUE(game.TickUntil(GameState::Flying));

    for (int i = 0; i < 1000 && world.banana && world.banana->GetVelocity().x != 0.0f; ++i)
        game.Tick();
    ASSERT_NE(world.banana, nullptr) << "the bunch never touched the rock";

    // Steering adds 0.4 before each flight step and the rock takes it back
    // after, so a held key moves the bunch by 0.4 units a second.
    int onRock = 0;
    float lastX = world.banana->GetTransform().GetTranslation().x;
    while (world.banana && onRock < 1000)
    {
        game.Tick({.right = true});
        // The tick may have ended the flight, and the lines below read through the pointer.
        if (!world.banana)
            break;
        const float x = world.banana->GetTransform().GetTranslation().x;
        EXPECT_EQ(world.banana->GetVelocity().x, 0.0f);
        // 0.4 units a second over 0.025 s is 0.01, although the speed reads 0 again after the
        // tick.
        EXPECT_NEAR(x - lastX, 0.01f, 1e-4f);
        lastX = x;
        ++onRock;
    }
    // Without at least one step on the rock the loop would have checked nothing and still passed.
    EXPECT_GT(onRock, 0);
    EXPECT_EQ(world.banana, nullptr);
    EXPECT_EQ(game.Hero2().health, 7);
    EXPECT_EQ(world.state, GameState::TurnStart);
}

TEST(Throw, LoadingGrowsTheBunchToThreeAndStopsWhenOut)
{
    struct Case
    {
        int stock;
        int presses;
        int bunch; // 0: no banana
        int left;
        const wchar_t* texture;
    };
    // In the first row the fourth press changes nothing: the bunch stops at 3 and 17 - 3 leaves
    // 14. In the third the stock runs out after one banana, so two presses have no effect.
    const Case cases[] = {
        {17, 4, 3, 14, L"3bananas.png"},
        {17, 2, 2, 15, L"2bananas.png"},
        {1, 3, 1, 0, L"1banana.png"},
        {0, 2, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        GameDriver game;
        game.Start();
        game.Hero1().bananas = c.stock;
        game.MoveAndLoad(c.presses);
        CGameWorld& world = game.World();
        EXPECT_EQ(game.Hero1().bananas, c.left) << c.stock << " " << c.presses;
        if (c.bunch == 0)
        {
            EXPECT_EQ(world.banana, nullptr);
            continue;
        }
        ASSERT_NE(world.banana, nullptr);
        EXPECT_EQ(world.banana->bunchSize, c.bunch);
        EXPECT_EQ(world.banana->circle->GetTextureName(), c.texture);
        // Made at the hand, and it stays there.
        const Vec3 hand = game.Hero1().GetHandWorldPosition();
        EXPECT_NEAR(world.banana->circle->GetCenter().x, hand.x, 1e-4f);
        EXPECT_NEAR(world.banana->circle->GetCenter().y, hand.y, 1e-4f);
    }
}

TEST(Throw, AReleaseWithoutABunchThrowsNothing)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(0);
    game.Sound().ClearCalls();
    game.AimAndRelease(0.0f, 0.0f);
    CGameWorld& world = game.World();
    EXPECT_FALSE(world.throwing);
    EXPECT_FALSE(world.aimMarker.IsVisible());
    EXPECT_FALSE(world.powerBar.GetPrimitive()->IsVisible());
    EXPECT_TRUE(game.Sound().Calls().empty());
    // No effect was played, so the next one still starts on channel 0.
    EXPECT_EQ(world.channelCounter, 0);
    EXPECT_EQ(world.launchVelocity, Vec3());
}

TEST(Throw, LaunchVelocityIsTheAimDirectionTimesNinePower)
{
    struct Case
    {
        float power;
        float dx, dy;
        Vec3 velocity;
    };
    // The distance to the aim point doesn't count, just its direction: 5 units up at power 10
    // gives 9 * 10 = 90, and 3 units across at power 1 gives 9.
    const Case cases[] = {
        {10.0f, 0.0f, 5.0f, Vec3(0.0f, 90.0f, 0.0f)},
        {1.0f, 3.0f, 0.0f, Vec3(9.0f, 0.0f, 0.0f)},
        // Aiming at the hand itself gives no direction at all.
        {5.0f, 0.0f, 0.0f, Vec3()},
    };
    for (const Case& c : cases)
    {
        GameDriver game;
        game.Start();
        game.MoveAndLoad(1);
        CGameWorld& world = game.World();
        world.power = c.power;
        const Vec3 hand = game.Active().GetHandWorldPosition();
        game.AimAndRelease(hand.x + c.dx, hand.y + c.dy);
        // This holds for the row without a direction too: the throw starts and sounds, with a
        // launch velocity of zero.
        EXPECT_TRUE(world.throwing);
        EXPECT_NEAR(world.launchVelocity.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(world.launchVelocity.y, c.velocity.y, 1e-4f);
        EXPECT_EQ(game.Sound().Calls().back(), "PlaySample 0 manic.wav");
    }
}

TEST(Throw, EffectChannelsRunFromZeroToThirtyOneAndWrap)
{
    GameDriver game;
    game.World().channelCounter = 30;
    for (int i = 0; i < 8; ++i)
        game.World().Launch(1.0f, 0.0f, 0.0f);
    // Starting at 30, the eight launches take 30 and 31, wrap to 0 and end on 5, which leaves the
    // counter at 6 for the jump.
    EXPECT_EQ(game.EffectChannels(), (std::vector<int>{30, 31, 0, 1, 2, 3, 4, 5}));
    // A jump uses the current channel and leaves it for the next effect.
    game.World().PlayJumpSound();
    EXPECT_EQ(game.Sound().Calls().back(), "PlaySample 6 boing_3.wav");
    EXPECT_EQ(game.World().channelCounter, 6);
}

TEST(Throw, TheSwingReleasesTheBunchOnItsThirtySixthTick)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(1);
    CGameWorld& world = game.World();
    const Vec3 hand = game.Active().GetHandWorldPosition();
    game.AimAndRelease(hand.x + 1.0f, hand.y + 1.0f);
    // For 35 ticks the bunch stays at rest in the hand, though its launch velocity was set at the
    // release; the 36th tick hands it over to flight.
    for (int i = 1; i < 36; ++i)
    {
        game.Tick();
        ASSERT_EQ(world.state, GameState::Aiming) << "tick " << i;
        ASSERT_EQ(world.banana->GetVelocity(), Vec3());
    }
    game.Tick();
    EXPECT_EQ(world.state, GameState::Flying);
    EXPECT_FALSE(world.throwing);
}

TEST(Throw, APowerPulseReversesOnTheTickAfterABound)
{
    struct Case
    {
        float power;
        bool rising;
        float dt;
        float after;
        float afterNext; // a second call with the same dt
    };
    // Power moves 4 units a second between 1 and 10. From 9.9, 0.05 s would give 10.1, so it is
    // held at 10 and then falls to 9.8. From 5, 2 s down would give -3, so it is held at 1 and
    // then climbs to 9.
    const Case cases[] = {
        {9.9f, true, 0.05f, 10.0f, 9.8f},
        {5.0f, false, 2.0f, 1.0f, 9.0f},
        {1.0f, true, 0.025f, 1.0f, 1.1f},
    };
    for (const Case& c : cases)
    {
        GameDriver game;
        CGameWorld& world = game.World();
        world.power = c.power;
        world.powerRising = c.rising;
        world.UpdatePower(c.dt);
        EXPECT_FLOAT_EQ(world.power, c.after) << c.power;
        EXPECT_FLOAT_EQ(world.powerBar.GetTransform().GetScale().y, c.after * 1.5f);
        EXPECT_EQ(world.powerBar.GetTransform().GetScale().x, 1.0f);
        world.UpdatePower(c.dt);
        EXPECT_FLOAT_EQ(world.power, c.afterNext) << c.power;
    }
}

TEST(Throw, TheAimMarkerAndBarFollowThePoint)
{
    GameDriver game;
    CGameWorld& world = game.World();
    world.PlaceAimMarker(10.0f, 20.0f, 0.0f, true);
    EXPECT_TRUE(world.aimMarker.IsVisible());
    EXPECT_EQ(world.aimMarker.GetCenter(), Vec3(10.0f, 20.0f, 0.0f));
    EXPECT_TRUE(world.powerBar.GetPrimitive()->IsVisible());
    const HZR_Transform bar = world.powerBar.GetTransform();
    // The bar sits 5 left of and 5 below the marker.
    EXPECT_EQ(bar.GetTranslation(), Vec3(5.0f, 15.0f, 0.0f));
    EXPECT_EQ(bar.GetPivot(), Vec3(0.0f, -0.5f, 1.0f));
    EXPECT_NEAR(bar.GetRotation(), 270.0f, 1e-3f);
}

TEST(Throw, AFlightStepAddsGravityMovesAndSpinsBySpeed)
{
    CBanana bunch(5.0f, 6.0f, 0.0f);
    bunch.SetVelocity(30.0f, 10.0f, 0.0f);
    bunch.Fly(0.025f);
    // Gravity comes first: 20 * 0.025 takes 10 down to 9.5, and the move then uses the new speed,
    // 9.5 * 0.025 = 0.2375. The spin equals the new speed, the root of 30² + 9.5², about 31.468,
    // not scaled by the time step.
    EXPECT_EQ(bunch.GetVelocity(), Vec3(30.0f, 9.5f, 0.0f));
    const HZR_Transform t = bunch.GetTransform();
    EXPECT_FLOAT_EQ(t.GetTranslation().x, 0.75f);
    EXPECT_FLOAT_EQ(t.GetTranslation().y, 0.2375f);
    EXPECT_NEAR(t.GetRotation(), 31.4682f, 1e-3f);
    EXPECT_EQ(t.GetPivot(), Vec3(5.0f, 6.0f, 0.0f));
}

} // namespace

namespace
{

// True if either aid is visible, so a false result means that both are hidden.
bool AimShown(CGameWorld& world)
{
    return world.aimMarker.IsVisible() || world.powerBar.GetPrimitive()->IsVisible();
}

// Pressed again during the swing and held into the flight, or held into a
// reset: the marker and the bar leave with Aiming, and a late release
// throws nothing.
TEST(Throw, AimAidsLeaveWithAiming)
{
    GameDriver game;
    CGameInput& input = game.Input();
    CGameWorld& world = game.World();
    game.Start();
    game.MoveAndLoad(1);
    const Vec3 hand = game.Active().GetHandWorldPosition();
    game.AimAndRelease(hand.x + 10.0f, hand.y + 10.0f);
    // The swing is still part of Aiming, so this second press shows the aids again.
    input.ApplyEvent({CommandType::AimPress, hand.x, hand.y + 10.0f});
    ASSERT_TRUE(AimShown(world));
    ASSERT_TRUE(game.TickUntil(GameState::Flying));
    EXPECT_FALSE(AimShown(world));
    game.Sound().ClearCalls();
    input.ApplyEvent({CommandType::AimRelease, hand.x, hand.y + 10.0f});
    EXPECT_FALSE(AimShown(world));
    EXPECT_TRUE(game.Sound().Calls().empty());

    game.FlyOut();
    game.MoveAndLoad(1);
    // Paused between press and release: the release still takes the aim away.
    input.ApplyEvent({CommandType::AimPress, 0.0f, 0.0f});
    game.Pause();
    ASSERT_EQ(world.state, GameState::Paused);
    input.ApplyEvent({CommandType::AimRelease, 0.0f, 0.0f});
    EXPECT_FALSE(AimShown(world));
    // A second Pause resumes the game, so the next press shows the aids again before the reset.
    game.Pause();

    input.ApplyEvent({CommandType::AimPress, 0.0f, 0.0f});
    ASSERT_TRUE(AimShown(world));
    game.Start();
    EXPECT_FALSE(AimShown(world));
}

} // namespace
