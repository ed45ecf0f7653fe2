/*
 * Plays a host session and a joiner session against each other in one thread, on one simulated
 * clock. Make ties each session to its own game and to one end of the link, and Run pumps both
 * sessions and then delivers their frames in steps of 25 ms. The sessions call back into the
 * games, which record what they are asked and what they play, and the tests compare those records.
 * Make has to come before Run, and the tests prepare the games' start states before Make.
 */
#include "CommandSource.h"
#include "FakeLink.h"
#include "LockstepGame.h"
#include "LockstepSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using Protocol::Role;

namespace
{

// A game that is not the world: ticks counted, the turn changing hands
// every 40 of them, hashed over everything played. What the session does
// with a game (whose input it asks for, a start it is refused, the start
// times it lends) shows here without a world to look through.
class CountingGame : public LockstepGame
{
public:
    static constexpr std::size_t kTurnTicks = 40;
    using Played = std::tuple<std::int32_t, std::uint8_t, std::uint8_t>;

    explicit CountingGame(int player) : player(player) {}

    // Derived from the ticks played alone, so two games with equal counts agree: ticks 0 to 39
    // belong to player 1, 40 to 79 to player 2, and 80 starts player 1 again.
    int PlayerToMove() const override { return 1 + static_cast<int>(played.size() / kTurnTicks % 2); }
    bool MatchOver() const override { return false; }
    void AddLocalInput(CommandSource&, TickCommand& command) override
    {
        // A call out of turn is counted and still answered, so the test can check for it at the
        // end.
        if (PlayerToMove() != player)
            ++askedOutOfTurn;
        // Each player has its own key, so a command credited to the wrong player shows in the
        // recorded ticks.
        command.keys = player == 1 ? CommandKeyLeft : CommandKeyRight;
    }
    TickCommand Advance(const TickCommand& command) override
    {
        played.emplace_back(command.milliseconds, command.keys, command.eventCount);
        return command;
    }
    std::uint64_t Hash() const override
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        // Keys and events take a byte each below the milliseconds: 25 ms, keys 1 and no events
        // give 25 * 65536 + 256 = 1638656. The multiplication after each tick makes the order
        // count as well.
        for (const auto& [ms, keys, events] : played)
            hash = (hash ^ static_cast<std::uint64_t>(ms * 65536 + keys * 256 + events)) * 0x100000001b3ull;
        return hash;
    }
    std::vector<std::uint8_t> SaveStart() override { return start; }
    bool LoadStart(const std::vector<std::uint8_t>& bytes, std::string& error) override
    {
        // Refused before start is assigned, so a failed load leaves the game as it was.
        if (!startPlayable)
        {
            error = "not a start this game plays";
            return false;
        }
        start = bytes;
        return true;
    }
    void UseStartTimes(std::function<std::int64_t()> source) override { startTimes = std::move(source); }

    const int player;
    std::vector<std::uint8_t> start;
    bool startPlayable = true;
    std::vector<Played> played;
    int askedOutOfTurn = 0;
    std::function<std::int64_t()> startTimes;
};

struct NoInput : CommandSource
{
    void AddInput(CGameWorld&, TickCommand&) override {}
};

class LockstepOnAnyGame : public ::testing::Test
{
protected:
    void Make()
    {
        for (int side = 0; side < 2; ++side)
        {
            LockstepSession::Options o;
            o.role = side == 0 ? Role::Host : Role::Join;
            o.secret = {5, 5};
            o.goldenHash = 0x600d;
            // The sessions read the same clock that Run passes to the link.
            o.now = [this]
            {
                return now;
            };
            sessions[side] = std::make_unique<LockstepSession>(games[side], link.End(side), o);
            sessions[side]->onEnded = [this, side](const std::string& reason)
            {
                ended[side] = reason;
            };
        }
        // Connect comes last because it runs the link handlers of both ends, and by then each
        // session has been given its end.
        link.Connect();
    }
    void Run(std::int64_t untilMs)
    {
        for (; now < untilMs; now += 25)
        {
            for (auto& session : sessions)
                session->Pump(25, &input);
            // Delivered after both pumps, so a frame sent in a pump with a 5 ms delay arrives one
            // step later at the earliest. The clock keeps its value between calls, so a second Run
            // goes on from there.
            link.Deliver(now);
        }
    }

    std::int64_t now = 0;
    FakeLink link{9};
    CountingGame games[2] = {CountingGame(1), CountingGame(2)};
    // Declared after the link and the games and so destroyed before them: a session gives the
    // start times back to its game as it goes.
    std::unique_ptr<LockstepSession> sessions[2];
    std::string ended[2];
    NoInput input;
};

TEST_F(LockstepOnAnyGame, BothMachinesPlayTheSameTicksAndOnlyTheMoverGivesInput)
{
    games[0].start = {4, 2};
    // Set before Make, so the first frames after Connect meet these faults too.
    link.SetFaults({.delayMs = 5, .jitterMs = 20, .duplicate = 0.05, .reorder = 0.05, .lose = 0.02});
    Make();
    Run(30000);

    EXPECT_TRUE(ended[0].empty()) << ended[0];
    EXPECT_TRUE(ended[1].empty()) << ended[1];
    EXPECT_EQ(games[1].start, games[0].start);
    // Many turns each way, the passive machine a buffer behind.
    ASSERT_GT(games[1].played.size(), 10 * CountingGame::kTurnTicks);
    // The host may be ahead but not behind; otherwise the resize below would pad its record with
    // empty ticks instead of trimming it to the joiner's length.
    ASSERT_GE(games[0].played.size(), games[1].played.size());
    games[0].played.resize(games[1].played.size());
    EXPECT_EQ(games[0].played, games[1].played);
    EXPECT_EQ(games[0].askedOutOfTurn, 0);
    EXPECT_EQ(games[1].askedOutOfTurn, 0);

    // The start times are the session's while it runs, and given back after.
    ASSERT_TRUE(games[0].startTimes && games[1].startTimes);
    sessions[0].reset();
    sessions[1].reset();
    EXPECT_FALSE(games[0].startTimes);
    EXPECT_FALSE(games[1].startTimes);
}

TEST_F(LockstepOnAnyGame, AStartTheJoinerCannotPlayFromEndsItsSessionWithTheGameUntouched)
{
    games[0].start = {4, 2};
    games[1].startPlayable = false;
    Make();
    Run(5000);

    // The session's own words come first, then the error text that LoadStart filled in.
    EXPECT_EQ(ended[1], "the host's start state is damaged: not a start this game plays");
    EXPECT_TRUE(games[1].start.empty());
    EXPECT_TRUE(games[1].played.empty());
    EXPECT_EQ(sessions[1]->TicksPlayed(), 0u);
}

} // namespace
