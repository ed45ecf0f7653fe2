/*
 * Tests the computer player by driving turns and whole matches through GameDriver. The usual loop
 * builds an empty TickCommand, lets the player add its input from the current world, then ticks
 * the game, so a choice rests on the state before the tick. Fixed seeds make the runs repeatable,
 * and tick limits on most loops turn a stuck player into a failed check. The last tests turn to
 * world snapshots and to the planner that predicts and steers flights.
 */
#include "GameDriver.h"

#include "CComputerPlayer.h"
#include "CRandom.h"
#include "CWorldSnapshot.h"
#include "RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

struct MatchEnd
{
    bool over = false;
    int ticks = 0;
    // The longest any computer turn spent outside the fixed phases.
    int longestTurn = 0;
};

// Both players' sources, one command per tick, until GameOver.
MatchEnd PlayMatch(GameDriver& game, CommandSource& one, CommandSource& two, CRandom* tickLengths = nullptr,
                   int maxTicks = 40000)
{
    MatchEnd end;
    game.Start();
    for (; end.ticks < maxTicks && game.World().state != GameState::GameOver; ++end.ticks)
    {
        // Both sources see the same world and write into one shared command, which is applied only
        // after both have had their say.
        TickCommand command;
        one.AddInput(game.World(), command);
        two.AddInput(game.World(), command);
        for (CommandSource* source : {&one, &two})
        {
            // Either source may be a scripted player, which has no turn counter to read; the cast
            // gives null for it and the maximum stays as it was.
            if (auto* computer = dynamic_cast<CComputerPlayer*>(source))
                end.longestTurn = std::max(end.longestTurn, computer->TurnTicks());
        }
        command.milliseconds = tickLengths ? tickLengths->Between(5, 90) : kTickMilliseconds;
        game.Tick(command);
    }
    // Read from the world again because the loop also ends at maxTicks, and then the match is not
    // over.
    end.over = game.World().state == GameState::GameOver;
    return end;
}

// From the start positions: does the first throw of player 1 hit?
bool FirstThrowHits(ComputerLevel level, std::uint64_t seed)
{
    GameDriver game;
    CComputerPlayer computer(1, level, seed);
    game.Start();
    // Ends once the turn has passed to player 2, which is after the first bunch has done its
    // damage. A player that never throws runs into the tick limit and counts as a miss.
    for (int i = 0; i < 3000 && game.World().playerOneTurn; ++i)
    {
        TickCommand command;
        computer.AddInput(game.World(), command);
        game.Tick(command);
    }
    return game.Hero2().health < kStartHealth;
}

// The ladder in small: over the same seeds, each level's first throw hits
// more often than the one below's, and Expert's nearly always.
TEST(ComputerPlayer, EachLevelHitsMoreOftenThanTheOneBelow)
{
    const ComputerLevel levels[] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard,
                                    ComputerLevel::Expert};
    const int seeds = 20;
    int hits[std::size(levels)] = {};
    for (std::size_t l = 0; l < std::size(levels); ++l)
    {
        // Each level gets the same seeds 1 to 20, so the hit counts differ by level and not by
        // luck of the draw.
        for (int seed = 1; seed <= seeds; ++seed)
            hits[l] += FirstThrowHits(levels[l], static_cast<std::uint64_t>(seed)) ? 1 : 0;
        if (l > 0)
        {
            EXPECT_GT(hits[l], hits[l - 1]) << "level " << l;
        }
    }
    // With 20 seeds Expert may miss once: 19 hits pass, 18 fail.
    EXPECT_GE(hits[3], seeds - 1);
    std::printf("first throws hitting of %d: easy %d, normal %d, hard %d, expert %d\n", seeds, hits[0],
                hits[1], hits[2], hits[3]);
}

// A turn as a person sees it: Enter ends the move before its countdown
// does, and the aim point travels for at least a second before the release.
TEST(ComputerPlayer, SkipsTheRestOfItsMoveAndAimsSlowlyEnoughToFollow)
{
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Expert})
    {
        GameDriver game;
        CComputerPlayer computer(1, level, 9);
        game.Start();
        // Stays negative if the change from Moving to Aiming is never seen, so the check below
        // fails in that case too.
        float countdownLeft = -1.0f;
        int shown = 0;
        int shownAtRelease = 0;
        for (int i = 0; i < 1000 && computer.Throws() == 0; ++i)
        {
            TickCommand command;
            computer.AddInput(game.World(), command);
            const GameState before = game.World().state;
            // State and countdown are taken before the tick, since the tick that ends the move may
            // change both.
            const float countdown = game.World().countdown;
            // Counts ticks in a row with the marker visible; one hidden tick starts the count
            // again. The loop stops after the iteration with the throw, so the last value belongs
            // to the aiming that led to it.
            shown = game.World().aimMarker.IsVisible() ? shown + 1 : 0;
            shownAtRelease = shown;
            game.Tick(command);
            if (before == GameState::Moving && game.World().state == GameState::Aiming)
                countdownLeft = countdown;
        }
        ASSERT_EQ(computer.Throws(), 1);
        EXPECT_GT(countdownLeft, 0.5f) << int(level);
        EXPECT_GE(shownAtRelease * kTickMilliseconds, 1000) << int(level);
    }
}

TEST(ComputerPlayer, MatchesAtEveryLevelAndUnevenTicksEnd)
{
    // Easy against Expert, Normal against itself, Hard against Easy, with ticks of 5 to 90 ms.
    const ComputerLevel pairs[][2] = {{ComputerLevel::Easy, ComputerLevel::Expert},
                                      {ComputerLevel::Normal, ComputerLevel::Normal},
                                      {ComputerLevel::Hard, ComputerLevel::Easy}};
    std::uint64_t seed = 7;
    for (const auto& pair : pairs)
    {
        GameDriver game;
        // Each pair uses two seeds for the players and the next one for the tick lengths: 7, 8 and
        // 9 for the first pair. The second pair then starts at 9, as the tick lengths do not
        // advance the seed.
        CComputerPlayer one(1, pair[0], seed++);
        CComputerPlayer two(2, pair[1], seed++);
        CRandom tickLengths(seed);
        const MatchEnd end = PlayMatch(game, one, two, &tickLengths);
        EXPECT_TRUE(end.over) << "levels " << int(pair[0]) << ", " << int(pair[1]);
        EXPECT_GT(one.Throws() + two.Throws(), 0);
        // Thinking, loading and aiming together stay under three seconds of ticks.
        EXPECT_LE(end.longestTurn, 3000 / kTickMilliseconds);
    }
}

TEST(ComputerPlayer, RecordedCommandsReplayTheMatchWithoutTheComputer)
{
    std::vector<TickCommand> record;
    int health[2] = {0, 0};
    {
        GameDriver game;
        CScriptedPlayer person({.bunch = 2, .aim = CScriptedPlayer::Aim::Opponent, .minPower = 9.0f});
        CComputerPlayer computer(2, ComputerLevel::Normal, 42);
        // The hook runs after each tick and stores the command as the input applied it. It refers
        // to the outer record, which outlives this game.
        game.SetAfterTick([&] { record.push_back(game.Input().LastTick()); });
        ASSERT_TRUE(PlayMatch(game, person, computer).over);
        health[0] = game.Hero1().health;
        health[1] = game.Hero2().health;
        EXPECT_GT(computer.Throws(), 0);
    }
    // The record holds the Start as well.
    GameDriver replay;
    // No Start and no player here: the recorded commands alone have to bring the match to the same
    // end, tick lengths included.
    for (const TickCommand& command : record)
        replay.Tick(command);
    EXPECT_EQ(replay.World().state, GameState::GameOver);
    EXPECT_EQ(replay.Hero1().health, health[0]);
    EXPECT_EQ(replay.Hero2().health, health[1]);
}

// Plays the computer (player 1) until `until` holds, then runs `interrupt`;
// the computer must still throw within a bounded number of ticks.
struct Interruption
{
    // Printed with a failed check to tell which case it was.
    const char* name;
    std::function<bool(CGameWorld&)> until;
    std::function<void(GameDriver&)> interrupt;
};

TEST(ComputerPlayer, TurnsEndAfterInterruptions)
{
    const auto aiming = [](CGameWorld& world)
    {
        return world.aimMarker.IsVisible();
    };
    const auto loading = [](CGameWorld& world)
    {
        return world.banana != nullptr;
    };
    const auto moving = [](CGameWorld& world)
    {
        return world.state == GameState::Moving;
    };
    const Interruption cases[] = {
        {"pause while holding", aiming,
         [](GameDriver& game)
         {
             // Pause toggles, so the second call resumes the match. The ticks between them pass
             // without input from the computer.
             game.Pause();
             for (int i = 0; i < 60; ++i)
                 game.Tick();
             game.Pause();
         }},
        {"pause while moving", moving,
         [](GameDriver& game)
         {
             game.Pause();
             game.Tick();
             game.Pause();
         }},
        {"reset while loading", loading,
         [](GameDriver& game)
         {
             // One command both resets and starts, so it is given twice: the first call drops the
             // running match, the second begins a new one. The tick between lets the world run
             // once while stopped.
             game.Start();
             game.Tick();
             game.Start();
         }},
        {"reset while holding", aiming,
         [](GameDriver& game)
         {
             game.Start();
             game.Start();
         }},
    };
    for (const Interruption& c : cases)
    {
        GameDriver game;
        CComputerPlayer computer(1, ComputerLevel::Expert, 3);
        game.Start();
        const auto tick = [&]
        {
            TickCommand command;
            computer.AddInput(game.World(), command);
            game.Tick(command);
        };
        for (int i = 0; i < 1000 && !c.until(game.World()); ++i)
            tick();
        ASSERT_TRUE(c.until(game.World())) << c.name;
        c.interrupt(game);
        // Counted after the interruption, so that only a throw made since then satisfies the loop.
        const int throws = computer.Throws();
        // Thinking, four seconds of movement and a few seconds of aiming at most.
        for (int i = 0; i < 600 && computer.Throws() == throws; ++i)
            tick();
        EXPECT_EQ(computer.Throws(), throws + 1) << c.name;
        // The turn passes on only when the bunch is gone, so the flight is played out before
        // checking whose turn it is.
        game.FlyOut();
        EXPECT_FALSE(game.World().playerOneTurn) << c.name;
    }
}

TEST(ComputerPlayer, WithNothingToThrowItStaysStill)
{
    GameDriver game;
    CComputerPlayer computer(1, ComputerLevel::Expert, 5);
    game.Start();
    game.Hero1().bananas = 0;
    for (int i = 0; i < 400; ++i)
    {
        TickCommand command;
        computer.AddInput(game.World(), command);
        // Only the aiming phase is checked for silence; during the earlier phases the computer may
        // still press keys to move.
        if (game.World().state == GameState::Aiming)
        {
            EXPECT_EQ(command.keys, 0);
            EXPECT_EQ(command.eventCount, 0);
        }
        game.Tick(command);
    }
    EXPECT_EQ(game.World().state, GameState::Aiming);
    EXPECT_EQ(computer.Throws(), 0);
}

TEST(ComputerPlayer, ASnapshotPlaysOnAsTheWorldItWasTakenFrom)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(2, 8.0f);
    game.AimAndRelease(game.Active().GetHandWorldPosition().x + 5.0f, 20.0f);
    for (int i = 0; i < 50; ++i)
        game.Tick();
    ASSERT_EQ(game.World().state, GameState::Flying);

    // The copy has a world, sound system and input of its own, so nothing it does can reach the
    // original.
    CGameWorld copy(std::make_unique<RecordingSoundSystem>());
    CGameInput copyInput(copy);
    CWorldSnapshot snapshot;
    snapshot.Take(game.World());
    snapshot.Put(copy);
    for (int i = 0; i < 300 && game.World().banana; ++i)
    {
        // Steers left on ticks 0, 3, 6 and so on, to compare flights under changing input and not
        // just free fall.
        const TickCommand command{.keys = static_cast<std::uint8_t>(i % 3 == 0 ? CommandKeyLeft : 0)};
        game.Tick(command);
        copyInput.ApplyTick(command);
        // Both bunches must vanish on the same tick. This is asserted first because the positions
        // below are read through these pointers.
        ASSERT_EQ(copy.banana != nullptr, game.World().banana != nullptr) << "tick " << i;
        if (copy.banana)
        {
            const Vec3 a = copy.banana->GetTransform().GetTranslation();
            const Vec3 b = game.World().banana->GetTransform().GetTranslation();
            // Compares the bytes, not the values within a tolerance, so the smallest drift is
            // caught on the tick where it begins.
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "tick " << i;
        }
    }
    EXPECT_EQ(copy.state, game.World().state);
    EXPECT_EQ(copy.playerOneTurn, game.World().playerOneTurn);
    EXPECT_EQ(copy.hero2->health, game.Hero2().health);
}

// Too weak to reach unsteered: the plan steers the bunch on.
TEST(ComputerPlayer, AThrowThatFallsShortIsPlannedSteered)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(1);
    // The power swings up and down, so a low value is not enough: 2.0 while falling keeps ticking,
    // 2.0 while rising stops.
    while (game.World().power > 2.5f || !game.World().powerRising)
        game.Tick();
    CThrowPlanner planner;
    const CThrowPlanner::Throw weak = planner.AimNow(game.World());
    EXPECT_GT(weak.steerTicks, 0);

    // Work's plan: the throws below full power that fall short plain are steered.
    planner.Begin(game.World());
    // Work returns true when the plan is complete; the list of throws is read only after that.
    while (!planner.Work(1000))
    {
    }
    // A negative miss means short. A throw passes if it hits, goes long or is steered, so only a
    // short one left plain fails.
    for (const CThrowPlanner::Throw& t : planner.Throws())
        EXPECT_TRUE(t.outcome.hit || t.outcome.miss >= 0.0f || t.steerTicks > 0) << "power " << t.power;
}

// A bunch on its way past the target or short of it: Expert's look ahead
// steers it nearer (a flight left alone comes down where it was going).
TEST(ComputerPlayer, ExpertCorrectsAFlightThatWouldMissEitherWay)
{
    struct Case
    {
        const char* name;
        float powerAtLeast;
        float angle;
    };
    const Case cases[] = {
        {"long", 9.5f, 70.0f},
        {"short", 8.0f, 65.0f},
    };
    for (const Case& c : cases)
    {
        float missed[2] = {0.0f, 0.0f};
        // Plays the same throw twice, first left alone and then with the computer steering, so the
        // two misses can be compared.
        for (int corrected = 0; corrected < 2; ++corrected)
        {
            GameDriver game;
            game.Start();
            game.MoveAndLoad(1, c.powerAtLeast);
            const Vec3 aim = CThrowPlanner::AimPoint(game.World(), c.angle);
            game.AimAndRelease(aim.x, aim.y);
            ASSERT_TRUE(game.TickUntil(GameState::Flying)) << c.name;
            CThrowPlanner planner;
            const CThrowPlanner::Outcome plain = planner.PredictFlight(game.World(), 0, 0);
            ASSERT_FALSE(plain.hit) << c.name << " must miss unsteered, by " << plain.miss;
            // Fixes the sign for each case: "long" must miss by a positive distance, "short" by a
            // negative one.
            ASSERT_EQ(plain.miss > 0.0f, c.name[0] == 'l') << c.name << ": " << plain.miss;
            // Created in mid-flight, so it has to correct a throw it did not plan itself.
            CComputerPlayer computer(1, ComputerLevel::Expert, 3);
            CThrowPlanner::Outcome end = plain;
            for (int i = 0; i < 400 && game.World().state == GameState::Flying; ++i)
            {
                TickCommand command;
                if (corrected)
                    computer.AddInput(game.World(), command);
                // Predicted afresh before each tick, so the value left at the end comes from the
                // last tick of the flight, when hardly any path remains to be guessed.
                end = planner.PredictFlight(game.World(), 0, 0);
                game.Tick(command);
            }
            // The sign is dropped so that 3 long and 3 short count alike; a hit counts as zero.
            missed[corrected] = end.hit ? 0.0f : std::fabs(end.miss);
        }
        EXPECT_LT(missed[1], missed[0]) << c.name;
    }
}

} // namespace
