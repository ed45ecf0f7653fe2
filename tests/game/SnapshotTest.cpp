#include "GameDriver.h"
#include "RandomPlay.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "CWorldSnapshot.h"
#include "MatchStart.h"
#include "StateHash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace
{

std::uint64_t HashOf(const CGameWorld& world)
{
    StateHash hash;
    hash.World(world);
    return hash.value;
}

struct Tick
{
    TickCommand command;
    int ms = 0;
};

// Random matches, each snapshot at a random tick and put into a second
// world that has played something else: from there the second plays on as
// the first, tick for tick, and both end holding the same state.
// JAXO_SNAPSHOT_MATCHES asks for more matches than the default.
TEST(Snapshot, ARandomMatchResumesBitExactlyFromARandomTick)
{
    const char* asked = std::getenv("JAXO_SNAPSHOT_MATCHES");
    const int matches = asked ? std::atoi(asked) : 100;
    std::mt19937 random(20261216);
    int resumedInFlight = 0;
    for (int m = 0; m < matches; ++m)
    {
        const int at = 1 + static_cast<int>(random() % 3000);
        RandomPlay play(random());
        GameDriver original;
        std::vector<Tick> rest;
        std::vector<std::uint64_t> hashes;
        CWorldSnapshot snapshot;
        for (int tick = 0; tick < 6000; ++tick)
        {
            Tick t;
            t.command = play.Next(original.World(), t.ms);
            original.Tick(t.command);
            if (tick == at)
            {
                snapshot.Take(original.World(), &original.Input());
                resumedInFlight += original.World().banana ? 1 : 0;
            }
            else if (tick > at)
            {
                rest.push_back(t);
                hashes.push_back(HashOf(original.World()));
                if (original.World().state == GameState::GameOver)
                    break;
            }
        }

        GameDriver resumed;
        RandomPlay other(random());
        for (int tick = 0; tick < 500; ++tick)
        {
            int ms = 0;
            const TickCommand command = other.Next(resumed.World(), ms);
            resumed.Tick(command);
        }
        snapshot.Put(resumed.World(), &resumed.Input());
        for (std::size_t i = 0; i < rest.size(); ++i)
        {
            resumed.Tick(rest[i].command);
            ASSERT_EQ(HashOf(resumed.World()), hashes[i]) << "match " << m << ", tick " << at + 1 + i;
        }
        CWorldSnapshot a;
        CWorldSnapshot b;
        a.Take(original.World(), &original.Input());
        b.Take(resumed.World(), &resumed.Input());
        ASSERT_EQ(a.Bytes(), b.Bytes()) << "match " << m;
    }
    // Some snapshots must catch a bunch loaded or in the air.
    EXPECT_GT(resumedInFlight, 0);
}

// Whatever random matches leave behind in Idle, put on a fresh world through
// a replay's stored start state, makes a world that hashes the same, keys
// held included, once both are started.
TEST(Snapshot, AMatchStartCarriesEveryHashedField)
{
    std::mt19937 random(16122026);
    int checked = 0;
    for (int m = 0; m < 20; ++m)
    {
        RandomPlay play(random());
        GameDriver original;
        bool ended = false;
        for (int tick = 0; tick < 20000 && !(ended && original.World().state == GameState::Idle); ++tick)
        {
            int ms = 0;
            original.Tick(play.Next(original.World(), ms));
            ended = ended || original.World().state == GameState::GameOver;
        }
        if (original.World().state != GameState::Idle)
            continue;
        std::vector<std::uint8_t> bytes;
        BinaryWriter out(bytes);
        MatchStart::Capture(original.World(), original.Input()).Write(out);
        BinaryReader in(bytes.data(), bytes.size());
        MatchStart read;
        std::string error;
        ASSERT_TRUE(read.Read(in, error)) << error;
        GameDriver fresh;
        ASSERT_TRUE(read.ApplyTo(fresh.World(), fresh.Input()));
        original.Start();
        fresh.Start();
        original.Tick();
        fresh.Tick();
        EXPECT_EQ(HashOf(fresh.World()), HashOf(original.World())) << "match " << m;
        EXPECT_EQ(fresh.Input().leftHeld, original.Input().leftHeld) << "match " << m;
        EXPECT_EQ(fresh.Input().rightHeld, original.Input().rightHeld) << "match " << m;
        EXPECT_EQ(fresh.Input().spaceHeld, original.Input().spaceHeld) << "match " << m;
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// What the state hash leaves out still travels: each kept field, set in one
// world, arrives in another.
TEST(Snapshot, KeptFieldsTravelToo)
{
    struct Case
    {
        const char* name;
        std::function<void(GameDriver&)> set;
        std::function<bool(GameDriver&)> arrived;
    };
    const Case cases[] = {
        {"left held", [](GameDriver& g) { g.Input().leftHeld = true; },
         [](GameDriver& g)
         {
             return g.Input().leftHeld;
         }},
        {"right held", [](GameDriver& g) { g.Input().rightHeld = true; },
         [](GameDriver& g)
         {
             return g.Input().rightHeld;
         }},
        {"space held", [](GameDriver& g) { g.Input().spaceHeld = true; },
         [](GameDriver& g)
         {
             return g.Input().spaceHeld;
         }},
        {"world view", [](GameDriver& g) { g.World().SetWorldViewBox(100.0f, 50.0f, 3.0f, 4.0f); },
         [](GameDriver& g)
         {
             return g.World().worldViewBox.Width() == 100.0f;
         }},
    };
    for (const Case& c : cases)
    {
        GameDriver from;
        c.set(from);
        CWorldSnapshot snapshot;
        snapshot.Take(from.World(), &from.Input());
        GameDriver to;
        ASSERT_FALSE(c.arrived(to)) << c.name;
        snapshot.Put(to.World(), &to.Input());
        EXPECT_TRUE(c.arrived(to)) << c.name;
    }
}

} // namespace
