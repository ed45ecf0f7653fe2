#include "GameDriver.h"

#include "RecordingSoundSystem.h"
#include "StateHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

// One tick's world and the sounds played since the previous tick.
void HashWorld(StateHash& h, GameDriver& game)
{
    h.World(game.World());
    for (const std::string& call : game.Sound().Calls())
        h.Bytes(call.data(), call.size());
    game.Sound().ClearCalls();
}

// Tick lengths up to 50 ms, in a fixed irregular order.
constexpr int kTickLengths[] = {25, 25, 16, 33, 25, 50, 24, 26, 40, 10, 25, 1};

// A scripted match that hashes the world after every tick it plays.
class Script
{
public:
    Script()
    {
        game.Sound().ClearCalls();
        game.SetAfterTick(
            [this]
            {
                HashWorld(hash, game);
                played.push_back({game.Input().LastTick(), game.Now()});
            });
    }
    ~Script() { game.SetAfterTick({}); }
    std::uint64_t Value() const { return hash.value; }

    void Ticks(int count, const Keys& keys = {})
    {
        for (int i = 0; i < count; ++i)
            game.Tick(keys, kTickLengths[ticks++ % std::size(kTickLengths)]);
    }

    // Walks, drops, jumps and waits for aiming; then loads the bunch one
    // press at a time (a fourth press loads nothing).
    void MoveJumpDropAndLoad(int bunch)
    {
        const bool one = game.World().playerOneTurn;
        const Keys towardsMiddle = one ? Keys{.right = true} : Keys{.left = true};
        Ticks(6, towardsMiddle);
        Ticks(2);
        Ticks(1, {.down = true});
        Ticks(6);
        Ticks(1, {.up = true});
        Ticks(20, towardsMiddle);
        Ticks(8);
        Ticks(3, one ? Keys{.left = true} : Keys{.right = true});
        for (int i = 0; i < 2000 && game.World().state != GameState::Aiming; ++i)
            Ticks(1);
        ASSERT_EQ(game.World().state, GameState::Aiming);
        for (int i = 0; i < (bunch == 3 ? 4 : bunch); ++i)
        {
            Ticks(2, {.space = true});
            Ticks(1);
        }
    }

    void WaitForPower(float minPower)
    {
        for (int i = 0; i < 400 && game.World().power < minPower; ++i)
            Ticks(1);
    }

    void FlyOut()
    {
        for (int i = 0; i < 2000 && game.World().banana; ++i)
            Ticks(1);
    }

    // A lob onto the opponent, paused for a while during the swing.
    void HittingTurn(int bunch)
    {
        MoveJumpDropAndLoad(bunch);
        WaitForPower(9.0f);
        const CHero& opponent = game.World().playerOneTurn ? game.Hero2() : game.Hero1();
        const Vec3 body = opponent.GetWorldPosition() + Vec3(0.0f, 1.5f, 0.0f);
        const Vec3 aim = game.LobAimPoint(body);
        game.AimAndRelease(aim.x, aim.y);
        Ticks(5);
        game.Pause();
        Ticks(7, {.left = true});
        game.Pause();
        FlyOut();
    }

    // Straight at the rock: it stops the sideways flight, and the bunch
    // drops out of the world below it. Steered on the way, both ways and
    // with both keys.
    void RockTurn()
    {
        MoveJumpDropAndLoad(2);
        WaitForPower(8.0f);
        const Vec3 hand = game.Active().GetHandWorldPosition();
        game.AimAndRelease(0.0f, hand.y + 6.0f);
        for (int i = 0; i < 200 && game.World().state != GameState::Flying; ++i)
            Ticks(1);
        ASSERT_EQ(game.World().state, GameState::Flying);
        Ticks(4, {.left = true});
        Ticks(3, {.right = true});
        Ticks(3, {.left = true, .right = true});
        FlyOut();
    }

    // Flat towards the thrower's own edge: the bunch leaves the world at the side.
    void MissingTurn(int bunch = 1)
    {
        MoveJumpDropAndLoad(bunch);
        const Vec3 hand = game.Active().GetHandWorldPosition();
        game.AimAndRelease(hand.x + (game.World().playerOneTurn ? -10.0f : 10.0f), hand.y);
        FlyOut();
    }

    GameDriver game;

    // Each tick's whole input and the clock after it.
    std::vector<std::pair<TickCommand, std::int32_t>> played;

private:
    StateHash hash;
    int ticks = 0;
};

// The input a match was played with, recorded tick by tick, plays the same
// match again on a fresh world.
std::uint64_t Replay(const std::vector<std::pair<TickCommand, std::int32_t>>& played)
{
    GameDriver game;
    StateHash hash;
    game.Sound().ClearCalls();
    for (const auto& [command, at] : played)
    {
        TickCommand timed = command;
        timed.milliseconds = at - game.Now();
        game.Tick(timed);
        HashWorld(hash, game);
    }
    return hash.value;
}

TEST(GoldenTrace, PlayerOneWins)
{
    Script s;
    s.Ticks(5);
    s.game.Start();
    s.Ticks(5);
    s.HittingTurn(3);
    ASSERT_EQ(s.game.Hero2().health, 4);
    s.RockTurn();
    s.HittingTurn(2);
    ASSERT_EQ(s.game.Hero2().health, 2);
    s.MissingTurn(2);
    s.HittingTurn(3);
    ASSERT_EQ(s.game.World().state, GameState::GameOver);
    s.Ticks(10, {.left = true, .space = true});
    EXPECT_EQ(s.Value(), 0xaf54b2350f8d526eull);
}

TEST(GoldenTrace, PlayerTwoWinsWithHealthAtExactlyZero)
{
    Script s;
    s.game.Start();
    s.MissingTurn(3);
    s.HittingTurn(3);
    s.RockTurn();
    s.HittingTurn(3);
    s.MissingTurn();
    s.HittingTurn(1);
    ASSERT_EQ(s.game.Hero1().health, 0);
    ASSERT_EQ(s.game.World().state, GameState::GameOver);
    s.Ticks(5);
    EXPECT_EQ(s.Value(), 0x3ef2197f144c7277ull);
    EXPECT_EQ(Replay(s.played), s.Value());
}

TEST(GoldenTrace, SeventeenMissesEachEndInADraw)
{
    Script s;
    s.game.Start();
    for (int turn = 0; turn < 40 && s.game.World().state == GameState::TurnStart; ++turn)
        s.MissingTurn();
    ASSERT_EQ(s.game.World().state, GameState::GameOver);
    ASSERT_NE(s.game.FindText(L"Draw"), nullptr);
    s.Ticks(5);
    EXPECT_EQ(s.Value(), 0x9560152e956f7dbfull);
}

} // namespace
