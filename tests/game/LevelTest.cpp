/*
 * Checks that a seed gives a playable level, that a typed code leads back to its seed, and that
 * snapshots and wind follow the chosen level. A world takes its choice through Choose and builds
 * it in Reset, so the tests that play or compare levels call both in that order. Worlds are
 * compared by one hash over their whole state, which stands in for comparing them field by field.
 * The code tests need no world and work on seeds and strings alone.
 */
#include "GameDriver.h"

#include "CRandom.h"
#include "CWorldSnapshot.h"
#include "LevelCheck.h"
#include "LevelCode.h"
#include "LevelGenerator.h"
#include "StateHash.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>

namespace
{

// Starts from an empty hash on each call, so two results are equal when the worlds' hashed state
// is equal, whatever was hashed before.
std::uint64_t HashOf(const CGameWorld& world)
{
    StateHash hash;
    hash.World(world);
    return hash.value;
}

// Seeds that once broke a promise or came closest (the rock at its largest
// and highest, starts up on platforms, crowded halves), then a spread.
TEST(Level, GeneratedLevelsArePlayableAndFair)
{
    // Zero, both neighbours of zero and the two ends of the 32-bit range come first. The lowest
    // value is written as a subtraction because 2147483648 does not fit an int before the minus is
    // applied.
    std::vector<std::int32_t> seeds = {0, 1, -1, 2147483647, -2147483647 - 1};
    CRandom pick(24);
    for (int i = 0; i < 20; ++i)
        seeds.push_back(static_cast<std::int32_t>(pick.Next()));
    for (std::int32_t seed : seeds)
    {
        // One verdict covers the whole level, and the check does not stop at a failure, so a run
        // names each seed that breaks a rule and which rule it was.
        const LevelVerdict verdict = CheckLevel(seed);
        EXPECT_TRUE(verdict.Fair()) << "seed " << seed << ": " << verdict.Broken();
    }
}

TEST(Level, SeedsMakeDifferentLevelsAndTheHashTellsThemApart)
{
    std::set<std::uint64_t> hashes;
    std::set<float> rocks;
    for (std::int32_t seed : {3, 4, 5, 6})
    {
        GameDriver game;
        game.World().Choose({LevelKind::Random, seed, WindKind::Still});
        game.World().Reset();
        hashes.insert(HashOf(game.World()));
        const LevelLayout level = GenerateLevel(seed);
        // Folds rock size and starting place into one number. More than one distinct value shows
        // that the layouts differ themselves, and not only the seed that may be part of the hash.
        rocks.insert(level.rockRadius * 1000.0f + level.start1X);
    }
    EXPECT_EQ(hashes.size(), 4u);
    EXPECT_GT(rocks.size(), 1u);
}

TEST(Level, ASnapshotCarriesTheLevelToAClassicWorld)
{
    GameDriver played;
    played.World().Choose({LevelKind::Random, 77, WindKind::Changing});
    played.World().Reset();
    played.Start();
    // Enter takes the world on to aiming, so the snapshot is of a match under way and not only of
    // a freshly built level.
    played.TickWithEnter();
    CWorldSnapshot snapshot;
    snapshot.Take(played.World());

    GameDriver fresh;
    // The receiving world was never given the choice or a Reset: platforms, rock and match state
    // must all come from the snapshot.
    snapshot.Put(fresh.World());
    EXPECT_EQ(fresh.World().platforms.Count(), played.World().platforms.Count());
    EXPECT_EQ(fresh.World().rock->GetBounds().GetRadius(), played.World().rock->GetBounds().GetRadius());
    EXPECT_EQ(HashOf(fresh.World()), HashOf(played.World()));
    // And back: the classic level again.
    GameDriver classic;
    CWorldSnapshot back;
    back.Take(classic.World());
    // Putting a snapshot into a world that already holds another level must replace its platforms,
    // not add to them, hence the exact count of 13.
    back.Put(fresh.World());
    EXPECT_EQ(fresh.World().platforms.Count(), 13);
    EXPECT_EQ(HashOf(fresh.World()), HashOf(classic.World()));
}

TEST(LevelCode, CodesReadBackAndCatchTypingMistakes)
{
    for (std::int32_t seed : {0, 1, -1, 123456789, -2147483647 - 1, 2147483647})
    {
        const std::string code = LevelCodeOf(seed);
        ASSERT_EQ(code.size(), 9u) << code;
        EXPECT_EQ(code[4], '-');
        // 42 is not among the seeds tried, so a reader that reports success without storing a
        // result is noticed.
        std::int32_t back = 42;
        EXPECT_TRUE(SeedOfLevelCode(code, back)) << code;
        EXPECT_EQ(back, seed) << code;
    }
    std::int32_t seed = 0;
    const std::string code = LevelCodeOf(987654);
    std::string typed;
    // Types the code as a person might: in lower case and with the letter o for zero. The cast is
    // needed because tolower is undefined for a negative char.
    for (char c : code)
        typed += c == '0' ? 'o' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Adds a leading space and leaves out the dash at index 4; the reader must accept both.
    EXPECT_TRUE(SeedOfLevelCode(" " + typed.substr(0, 4) + typed.substr(5), seed)) << typed;
    EXPECT_EQ(seed, 987654);

    // Any one character changed is caught, as are wrong lengths and strangers.
    int caught = 0;
    int tried = 0;
    for (std::size_t i = 0; i < code.size(); ++i)
    {
        if (code[i] == '-')
            continue;
        std::string wrong = code;
        // A Z is changed to Y so that the replacement always differs from the original character.
        // The dash is skipped, which leaves eight changes, and at least seven of them must be
        // refused.
        wrong[i] = code[i] == 'Z' ? 'Y' : 'Z';
        ++tried;
        caught += SeedOfLevelCode(wrong, seed) ? 0 : 1;
    }
    EXPECT_GE(caught, tried - 1);
    for (const char* bad : {"", "K7QF", "K7QF-2MXA-2", "K7QF-2MX!", "K7QF-2MXU"})
        EXPECT_FALSE(SeedOfLevelCode(bad, seed)) << bad;
}

TEST(Wind, ChangingWindPushesTheBunchInFlightAndStillAirNever)
{
    CBanana bunch(0.0f, 0.0f, 0.0f);
    bunch.SetVelocity(-0.0f, 10.0f, 0.0f);
    bunch.Fly(0.025f);
    // Adding a wind of +0 to -0 would give +0, so the surviving sign shows that still air adds
    // nothing. signbit is needed because -0 == 0 is true.
    EXPECT_TRUE(std::signbit(bunch.GetVelocity().x)) << "still air keeps -0";
    bunch.Fly(0.025f, 2.0f);
    // A wind of 2 for 0.025 seconds adds 0.05 to a sideways speed of zero.
    EXPECT_FLOAT_EQ(bunch.GetVelocity().x, 0.05f);

    // The same throw in still and in changing air: the wind carries it its way.
    const auto landing = [](WindKind wind, float& windOut)
    {
        GameDriver game;
        game.World().Choose({LevelKind::Classic, 31, wind});
        game.World().Reset();
        game.Start();
        game.TickWithEnter();
        // Read before the throw, because the wind belongs to the turn and the flight's end begins
        // another one.
        windOut = game.World().Wind();
        game.Tick({.space = true});
        game.AimAndRelease(-100.0f, 0.0f);
        float x = 0.0f;
        for (int i = 0; i < 2000 && game.World().state != GameState::TurnStart; ++i)
        {
            game.Tick();
            // Keeps the last place seen in flight, as the bunch is gone once the turn has ended.
            if (game.World().banana && game.World().state == GameState::Flying)
                x = game.World().banana->GetTransform().GetTranslation().x;
        }
        return x;
    };
    // Both start values would fail the checks below, so they pass only if the lambda has stored
    // the wind it met.
    float still = 1.0f;
    float changing = 0.0f;
    const float stillX = landing(WindKind::Still, still);
    const float windX = landing(WindKind::Changing, changing);
    EXPECT_EQ(still, 0.0f);
    ASSERT_NE(changing, 0.0f) << "pick a seed whose first wind blows";
    // Compares two directions: the bunch must end further right exactly when the wind blows right.
    EXPECT_EQ(windX > stillX, changing > 0.0f) << stillX << " " << windX;
}

TEST(Wind, EachPairOfTurnsMeetsTheSameWindMirrored)
{
    GameDriver game;
    CGameWorld& world = game.World();
    world.Choose({LevelKind::Random, 5, WindKind::Changing});
    std::set<float> strengths;
    for (std::int32_t turn = 0; turn < 2 * kStartBananas; turn += 2)
    {
        // Wind depends on the turn number and on who moves, so both are set by hand and no turn
        // has to be played. Turns 0 and 1 form the first pair, 2 and 3 the next.
        world.windTurn = turn;
        world.playerOneTurn = true;
        const float first = world.Wind();
        world.windTurn = turn + 1;
        world.playerOneTurn = false;
        EXPECT_EQ(world.Wind(), -first) << turn;
        EXPECT_LE(std::fabs(first), kWindSteps * kWindStep);
        strengths.insert(first);
    }
    EXPECT_GT(strengths.size(), 5u);
}

} // namespace
