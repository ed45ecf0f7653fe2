/*
 * Plays the same situations with very long ticks, which must neither carry a hero through a
 * platform nor a bunch past its target.
 */
#include "GameDriver.h"

#include <gtest/gtest.h>

namespace
{

// Milliseconds for a single tick, from a short hitch to a stall of several seconds.
constexpr int kStalls[] = {100, 250, 409, 800, 5000};

// Only places the hero; it stands once the following ticks have let it fall onto the platform.
void StandOn(CHero& hero, float x, float y)
{
    HZR_Transform t = hero.GetTransform();
    t.SetTranslation(x, y, 0.0f);
    hero.SetTransform(t);
}

TEST(LongTick, AStallNeverDropsAStandingHeroThroughItsPlatform)
{
    for (int stall : kStalls)
    {
        GameDriver game;
        game.Start();
        // Above the lower outer platforms, whose tops are at -18.
        StandOn(game.Hero1(), -117.5f, -10.0f);
        StandOn(game.Hero2(), 117.5f, -10.0f);
        for (int i = 0; i < 40; ++i)
            game.Tick();
        ASSERT_TRUE(game.Hero1().onGround);
        // In one single step, a second's fall at 15 would take a hero from -13.5 to -28.5, far
        // below the platform's top at -18.
        game.Tick({}, stall);
        for (CHero* hero : {&game.Hero1(), &game.Hero2()})
        {
            EXPECT_TRUE(hero->onGround) << stall << " ms";
            EXPECT_EQ(hero->GetTransform().GetTranslation().y, -13.5f) << stall << " ms";
        }
    }
}

TEST(LongTick, ALobStillHitsWhenItsFlightIsTickedInStalls)
{
    for (int stall : kStalls)
    {
        GameDriver game;
        game.Start();
        game.MoveAndLoad(3, 9.0f);
        const Vec3 body = game.Hero2().GetWorldPosition() + Vec3(0.0f, 1.5f, 0.0f);
        const Vec3 aim = game.LobAimPoint(body);
        game.AimAndRelease(aim.x, aim.y);
        // Only the flight is stalled, so it starts the same way for each length.
        ASSERT_TRUE(game.TickUntil(GameState::Flying));
        for (int i = 0; i < 200 && game.World().banana; ++i)
            game.Tick({}, stall);
        EXPECT_EQ(game.Hero2().health, 4) << stall << " ms";
    }
}

} // namespace
