#include "FakeLink.h"

#include "BinaryReader.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "CMatchRecorder.h"
#include "CReplayVerifier.h"
#include "Envelope.h"
#include "LockstepSession.h"
#include "LockstepWorld.h"
#include "NetComputer.h"
#include "ReplayFile.h"
#include "SilentSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Protocol::Role;

namespace
{

constexpr std::uint64_t kGolden = 0x600d;
constexpr std::int64_t kMatchLimitMs = 20 * 60 * 1000;

struct Side
{
    Side(Role role, Transport& transport, const std::int64_t& now, LockstepSession::Options options)
        : world(std::make_unique<SilentSoundSystem>()), input(world), recorder(world, input, {}),
          computer(role == Role::Host ? 1 : 2, ComputerLevel::Hard, role == Role::Host ? 11 : 22),
          game(world, input, recorder), session(game, transport, Options(role, now, std::move(options)))
    {
        recorder.SetFinished([this](const MatchRecord& r) { finished.push_back(r); });
        session.onEnded = [this](const std::string& reason)
        {
            ended = reason;
        };
        session.onLog = [this](const std::string& line)
        {
            log.push_back(line);
        };
    }
    static LockstepSession::Options Options(Role role, const std::int64_t& now, LockstepSession::Options o)
    {
        o.role = role;
        o.now = [&now]
        {
            return now;
        };
        return o;
    }
    std::optional<MatchRecord> Replay() const
    {
        if (!finished.empty())
            return finished.front();
        MatchRecord r;
        if (recorder.CurrentOrLast(r))
            return r;
        return std::nullopt;
    }

    CGameWorld world{std::make_unique<SilentSoundSystem>()};
    CGameInput input;
    CMatchRecorder recorder;
    NetComputer computer;
    LockstepWorld game;
    LockstepSession session;
    std::vector<MatchRecord> finished;
    std::string ended;
    std::vector<std::string> log;
};

class Lockstep : public ::testing::Test
{
protected:
    ~Lockstep() override
    {
        sides[0].reset();
        sides[1].reset();
    }

    // Both sides as a player starts them; options[side] says how they differ.
    void Make()
    {
        sides[0] = std::make_unique<Side>(Role::Host, link.End(0), now, options[0]);
        sides[1] = std::make_unique<Side>(Role::Join, link.End(1), now, options[1]);
        link.Connect();
    }
    static LockstepSession::Options Defaults()
    {
        LockstepSession::Options o;
        o.goldenHash = kGolden;
        o.secret = {7, 7, 7};
        return o;
    }
    // Frames to side as if from the other machine, numbered just past the
    // last one it sent, as a forger holding the key would: only the
    // session's own rules can refuse them.
    void Forge(int side, const std::vector<Protocol::Message>& messages)
    {
        const std::vector<std::uint8_t>& last = link.LastSent(1 - side);
        BinaryReader in(last.data(), last.size());
        in.U8();
        const std::uint64_t number = last.empty() ? 0 : in.Varint();
        Envelope forger(options[1 - side].secret, side == 0 ? Role::Join : Role::Host, number + 1);
        for (const Protocol::Message& m : messages)
            link.Inject(side, forger.Seal(Protocol::Encode(m)));
    }
    Side& Host() { return *sides[0]; }
    Side& Join() { return *sides[1]; }

    // Steps both machines 25 ms at a time until both matches are over, a
    // session ended or the time is up; `each` runs after every step.
    template <typename Each>
    void Run(std::int64_t limitMs, Each&& each)
    {
        for (; now < limitMs; now += 25)
        {
            for (auto& side : sides)
                if (side)
                    side->session.Pump(25, &side->computer);
            link.Deliver(now);
            each();
            const bool over = sides[0] && sides[1] && !Host().finished.empty() && !Join().finished.empty();
            const bool ended = (sides[0] && !Host().ended.empty()) || (sides[1] && !Join().ended.empty());
            if (over || ended)
                return;
        }
    }
    void Run(std::int64_t limitMs)
    {
        Run(limitMs, [] {});
    }

    // Until the host sequences a running match the joiner has played a while of.
    void RunToTheHostsTurn()
    {
        for (; now < kMatchLimitMs; now += 25)
        {
            Host().session.Pump(25, &Host().computer);
            Join().session.Pump(25, &Join().computer);
            link.Deliver(now);
            if (Host().session.Sequencing() && Host().world.MatchRunning() && Join().session.TicksPlayed() > 40)
                return;
        }
    }

    void ExpectSameVerifiedReplays()
    {
        ASSERT_EQ(Host().finished.size(), 1u) << Host().ended;
        ASSERT_EQ(Join().finished.size(), 1u) << Join().ended;
        const auto host = ReplayFile::Encode(Host().finished[0]);
        const auto join = ReplayFile::Encode(Join().finished[0]);
        EXPECT_EQ(host, join);
        EXPECT_EQ(Host().finished[0].end, MatchEnd::GameOver);
        EXPECT_EQ(Host().finished[0].gameMode, 3);
        const CReplayVerifier::Result verified = CReplayVerifier::Run(Host().finished[0]);
        EXPECT_TRUE(verified.matches) << verified.reason;
        EXPECT_TRUE(Host().ended.empty()) << Host().ended;
        EXPECT_TRUE(Join().ended.empty()) << Join().ended;
    }

    std::int64_t now = 0;
    FakeLink link{5};
    LockstepSession::Options options[2] = {Defaults(), Defaults()};
    std::unique_ptr<Side> sides[2];
};

TEST_F(Lockstep, WholeMatchesThroughAFaultyLinkGiveOneVerifiedReplay)
{
    struct Case
    {
        const char* name;
        FakeLink::Faults faults;
    };
    const Case cases[] = {
        {"clean", {}},
        {"jitter, duplicates, reordering and loss", {20, 60, 0.1, 0.1, 0.02}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sides[0].reset();
        sides[1].reset();
        link.SetFaults(c.faults);
        Make();
        Run(now + kMatchLimitMs);
        ExpectSameVerifiedReplays();
        // The passive side's buffer followed the jitter.
        if (c.faults.jitterMs == 0)
        {
            EXPECT_LT(Join().session.BufferDelay(), 100);
        }
    }
}

// The host's level and wind reach the other machine with the start: both
// play the same generated level and winds, and keep the same replay.
TEST_F(Lockstep, TheHostsLevelAndWindPlayOnBothMachines)
{
    Make();
    const MatchChoices chosen{LevelKind::Random, 4242, WindKind::Changing};
    Host().world.Choose(chosen);
    Host().world.Reset();
    Run(now + kMatchLimitMs);
    ExpectSameVerifiedReplays();
    EXPECT_EQ(Join().world.choices, chosen);
}

// A host window that has not ticked before its match still opens the first
// turn's close-up on player 1, as a window that idled would, on both machines.
TEST_F(Lockstep, TheFirstTurnOpensOnPlayerOne)
{
    CGameWorld idled(std::make_unique<SilentSoundSystem>());
    CGameInput idledInput(idled);
    TickCommand idle;
    idle.milliseconds = 25;
    idledInput.ApplyTick(idle);
    const Vec3 expected = idled.editorViewBox.GetCenter();

    Make();
    std::optional<Vec3> host, join;
    Run(now + 3000,
        [&]
        {
            if (!host && Host().world.state == GameState::TurnStart)
                host = Host().world.editorViewBox.GetCenter();
            if (!join && Join().world.state == GameState::TurnStart)
                join = Join().world.editorViewBox.GetCenter();
        });
    ASSERT_TRUE(host && join);
    EXPECT_EQ(*host, expected);
    EXPECT_EQ(*join, expected);
}

TEST_F(Lockstep, AFiveSecondStallPausesBothAndResumes)
{
    Make();
    link.Stall(20000, 25000);
    bool sawWaiting = false;
    Run(kMatchLimitMs,
        [&]
        {
            if (Host().session.GetPhase() == LockstepSession::Phase::Reconnecting)
            {
                sawWaiting = true;
                EXPECT_EQ(Host().session.StatusLine().rfind("Waiting for Player 2 \u2014 reconnecting (", 0),
                          0u)
                    << Host().session.StatusLine();
            }
        });
    EXPECT_TRUE(sawWaiting);
    ExpectSameVerifiedReplays();
}

TEST_F(Lockstep, ForgedAndFuzzedFramesAreDroppedAndTheMatchGoesOn)
{
    Make();
    Envelope thirdHost({1, 2, 3}, Role::Host);
    Envelope thirdJoin({1, 2, 3}, Role::Join);
    CRandom random(3);
    int fuzzed = 0;
    Run(kMatchLimitMs,
        [&]
        {
            // A third party with moves of its own, each way.
            Protocol::Message tick;
            tick.type = Protocol::MessageType::Tick;
            tick.tick = Host().session.TicksPlayed() + 1;
            tick.milliseconds = 25;
            tick.command.Add({CommandType::StartReset});
            link.Inject(1, thirdHost.Seal(Protocol::Encode(tick)));
            link.Inject(0, thirdJoin.Seal(Protocol::Encode(tick)));
            // Damaged copies of what is on the wire, and noise.
            for (int side = 0; side < 2 && fuzzed < 10000; ++side)
            {
                const auto inFlight = link.InFlight(side);
                for (int n = 0; n < 10 && fuzzed < 10000; ++n)
                {
                    auto frame = inFlight.empty() ? std::vector<std::uint8_t>(40, 0)
                                                  : inFlight[static_cast<std::size_t>(n) % inFlight.size()];
                    if (random.Unit() < 0.5)
                        frame[static_cast<std::size_t>(
                            random.Between(0, static_cast<int>(frame.size()) - 1))] ^=
                            static_cast<std::uint8_t>(1 << random.Between(0, 7));
                    else
                        frame.resize(static_cast<std::size_t>(random.Between(0, 64)));
                    link.Inject(side, std::move(frame));
                    ++fuzzed;
                }
            }
        });
    EXPECT_EQ(fuzzed, 10000);
    ExpectSameVerifiedReplays();
    // Each kind of drop shows once, then as a count every 10 s.
    std::size_t dropped = 0;
    for (const std::string& line : Host().log)
    {
        if (line.rfind("dropped ", 0) == 0)
            ++dropped;
        else if (line.find(" more like it in 10 s, the last: dropped ") != std::string::npos)
            dropped += std::stoul(line);
    }
    EXPECT_GT(dropped, 1000u);
    EXPECT_LT(Host().log.size(), 200u);
}

TEST_F(Lockstep, AMachineThatIsGoneEndsTheMatchAfterThirtySecondsWithItsReplay)
{
    Make();
    Run(15000);
    ASSERT_TRUE(Host().ended.empty());
    link.Cut(1);
    sides[1].reset();
    const std::int64_t cutAt = now;
    Run(now + 40000);
    EXPECT_EQ(Host().ended, "connection lost");
    // Two seconds to find the link silent, then thirty to wait for it.
    EXPECT_LE(now - cutAt, 33000);
    EXPECT_GE(now - cutAt, 31000);
    const auto replay = Host().Replay();
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->end, MatchEnd::InProgress);
}

// A joiner whose host never answers (gone, or the wrong address) stops after
// a minute with one line, rather than "Connecting" for ever.
TEST_F(Lockstep, AJoinerWithoutAHostGivesUpAfterAMinute)
{
    sides[1] = std::make_unique<Side>(Role::Join, link.End(1), now, options[1]);
    Run(59000);
    EXPECT_TRUE(Join().ended.empty());
    Run(62000);
    EXPECT_EQ(Join().ended, "no match with the host after 60 s");
}

TEST_F(Lockstep, DifferentBuildsAreRefusedOnBothSides)
{
    struct Case
    {
        const char* name;
        std::uint16_t version;
        std::uint64_t golden;
    };
    const Case cases[] = {
        {"another protocol version", Protocol::kVersion + 1, kGolden},
        // Same protocol, but a simulation that plays differently.
        {"another golden trace", Protocol::kVersion, kGolden + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sides[0].reset();
        sides[1].reset();
        options[1].version = c.version;
        options[1].goldenHash = c.golden;
        Make();
        Run(now + 5000);
        EXPECT_EQ(Host().ended, "the other player runs a different version");
        Run(now + 1000);
        EXPECT_EQ(Join().ended, "the other player runs a different version");
        EXPECT_FALSE(Host().world.MatchRunning());
    }
}

TEST_F(Lockstep, DivergedWorldsStopBothAtTheTurnEnd)
{
    Make();
    bool changed = false;
    Run(kMatchLimitMs,
        [&]
        {
            // Something only one machine computes.
            if (!changed && Join().world.state == GameState::Flying)
            {
                Join().world.hero1->health -= 1;
                changed = true;
            }
        });
    Run(now + 2000);
    EXPECT_EQ(Host().ended.rfind("the two machines disagree about the match", 0), 0u) << Host().ended;
    EXPECT_EQ(Join().ended.rfind("the two machines disagree about the match", 0), 0u) << Join().ended;
}

// Player 1 wins in its own turn: the sequencer stays the same, so only the
// hash at the match's end can show that the worlds parted in that turn.
TEST_F(Lockstep, WorldsThatPartInTheWinningTurnStopAtTheMatchEnd)
{
    Make();
    // The same on both machines after the same tick: player 1's first hit
    // ends the match, player 2's never do.
    const auto weaken = [](Side& side)
    {
        if (!side.world.MatchRunning())
            return;
        side.world.hero1->health = 100;
        side.world.hero2->health = std::min(side.world.hero2->health, 1);
    };
    std::optional<std::uint32_t> over;
    bool changed = false;
    Host().session.onTick = [&](std::uint32_t tick, bool)
    {
        weaken(Host());
        if (!over && Host().world.state == GameState::GameOver)
            over = tick;
    };
    Join().session.onTick = [&](std::uint32_t tick, bool)
    {
        weaken(Join());
        // Something only the joiner computes, in the last turn.
        if (over && !changed && tick + 1 == *over)
        {
            Join().world.hero1->health -= 1;
            changed = true;
        }
    };
    Run(kMatchLimitMs);
    Run(now + 3000);
    ASSERT_TRUE(over.has_value());
    ASSERT_TRUE(changed);
    ASSERT_LE(Host().world.hero2->health, 0);
    EXPECT_EQ(Host().ended.rfind("the two machines disagree about the match", 0), 0u) << Host().ended;
    EXPECT_EQ(Join().ended.rfind("the two machines disagree about the match", 0), 0u) << Join().ended;
}

// A tick signed with the other machine's key in our own turn (a stranger
// who knows a direct link's key, or a machine that lost track of whose
// turn it is) is neither queued nor played.
TEST_F(Lockstep, TheOtherMachinesTickInOurOwnTurnIsNeverPlayed)
{
    Make();
    std::vector<std::uint32_t> arrived, sequenced;
    Host().session.onArrival = [&](std::uint32_t tick) { arrived.push_back(tick); };
    Host().session.onTick = [&](std::uint32_t tick, bool own)
    {
        if (own)
            sequenced.push_back(tick);
    };
    bool forged = false;
    Run(kMatchLimitMs,
        [&]
        {
            if (forged || !Host().session.Sequencing() || !Host().world.MatchRunning() ||
                Host().session.TicksPlayed() < 40)
                return;
            // Around the number the host expects next, whichever it is by then.
            std::vector<Protocol::Message> ticks;
            for (std::uint32_t n = 1; n <= 3; ++n)
            {
                Protocol::Message tick;
                tick.type = Protocol::MessageType::Tick;
                tick.tick = Host().session.TicksPlayed() + n;
                tick.milliseconds = 25;
                tick.command.Add({CommandType::StartReset});
                ticks.push_back(tick);
            }
            Forge(0, ticks);
            forged = true;
        });
    ASSERT_TRUE(forged);
    ExpectSameVerifiedReplays();
    for (const std::uint32_t tick : sequenced)
        EXPECT_EQ(std::count(arrived.begin(), arrived.end(), tick), 0) << "tick " << tick;
}

// Once a side knows its peer, another machine's hello (with the key) changes
// neither whom it plays with nor the match.
TEST_F(Lockstep, AThirdMachinesHelloIsNeverAdopted)
{
    struct Case
    {
        const char* name;
        int side;
        bool whileConnecting;
    };
    const Case cases[] = {
        {"to the joiner while it connects", 1, true},
        {"to the joiner while it plays", 1, false},
        {"to the host while it plays", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sides[0].reset();
        sides[1].reset();
        options[0].name = "Ann";
        options[1].name = "Ben";
        Make();
        bool sent = false;
        Run(now + kMatchLimitMs,
            [&]
            {
                const LockstepSession& target = sides[c.side]->session;
                const bool connecting =
                    target.GetPhase() == LockstepSession::Phase::Connecting && !target.PeerName().empty();
                const bool playing = sides[c.side]->world.MatchRunning();
                if (sent || !(c.whileConnecting ? connecting : playing))
                    return;
                Protocol::Message hello;
                hello.type = Protocol::MessageType::Hello;
                hello.version = Protocol::kVersion;
                hello.goldenHash = kGolden;
                hello.role = c.side == 0 ? Role::Join : Role::Host;
                hello.peerId = 3;
                hello.name = "Mallory";
                Forge(c.side, {hello});
                sent = true;
            });
        ASSERT_TRUE(sent);
        EXPECT_EQ(Host().session.PeerName(), "Ben");
        EXPECT_EQ(Join().session.PeerName(), "Ann");
        ExpectSameVerifiedReplays();
    }
}

// Through a broker the host's hellos before the joiner came reached nobody:
// the joiner still learns whom it plays with.
TEST_F(Lockstep, TheHostsNameReachesAJoinerThatMissedItsHellos)
{
    options[0].name = "Ann";
    options[1].name = "Ben";
    Make();
    Run(now + 3000,
        [&]
        {
            if (!Host().session.Sequencing())
                link.Lose(1);
        });
    ASSERT_EQ(Join().session.GetPhase(), LockstepSession::Phase::Playing);
    EXPECT_EQ(Join().session.PeerName(), "Ann");
    EXPECT_EQ(Host().session.PeerName(), "Ben");
}

// The joiner's machine restarts mid-match (in its own turn, or in the
// host's): a new session with the same key says hello, gets the start and
// every tick played so far, catches up within two seconds and plays on; both
// replays end byte-identical. A frame of the old life played back to the host
// afterwards is refused as old.
TEST_F(Lockstep, ARestartedJoinerGetsTheMatchBack)
{
    struct Case
    {
        const char* name;
        bool joinersTurn;
    };
    const Case cases[] = {{"in its own turn", true}, {"in the host's turn", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sides[0].reset();
        sides[1].reset();
        link.SetFaults({});
        Make();
        Run(now + 15000);
        const auto inTurn = [&]
        { return Join().session.Sequencing() == c.joinersTurn && Join().world.MatchRunning(); };
        for (const std::int64_t until = now + 60000; now < until && !inTurn();)
            Run(now + 25);
        // Some way into the turn: ticks of the old life are still on their way.
        Run(now + 500);
        ASSERT_TRUE(inTurn()) << "the turn never came";
        ASSERT_TRUE(Host().ended.empty()) << Host().ended;
        const std::vector<std::uint8_t> oldFrame = link.LastSent(1);
        sides[1].reset();
        Run(now + 3000);
        ASSERT_EQ(Host().session.GetPhase(), LockstepSession::Phase::Reconnecting);
        const std::uint32_t where = Host().session.TicksPlayed();
        sides[1] = std::make_unique<Side>(Role::Join, link.End(1), now, options[1]);
        link.Connect();
        const std::int64_t back = now;
        Run(now + 2000);
        EXPECT_GE(Join().session.TicksPlayed(), where);
        EXPECT_EQ(Host().session.GetPhase(), LockstepSession::Phase::Playing);
        EXPECT_NE(std::find(Host().log.begin(), Host().log.end(),
                            "Player 2 rejoins at tick " + std::to_string(where)),
                  Host().log.end());
        link.Inject(0, oldFrame);
        Run(kMatchLimitMs + back);
        ExpectSameVerifiedReplays();
        EXPECT_NE(std::find_if(Host().log.begin(), Host().log.end(),
                               [](const std::string& line)
                               { return line.find("is old or a duplicate") != std::string::npos; }),
                  Host().log.end());
    }
}

// A hello from a new machine while the joiner is gone takes the seat only
// where it is our player restarted: of our build, having played nothing, and
// numbered above every frame of the old life (a copy of an old hello is
// not). Anything else leaves the host waiting, and the match ends as lost
// once the window is over.
TEST_F(Lockstep, OnlyOurRestartedPlayerRejoins)
{
    struct Case
    {
        const char* name;
        std::uint16_t version;
        std::uint32_t tick;
        bool numberedAsNew;
    };
    const Case cases[] = {
        {"another version", Protocol::kVersion + 1, 0, true},
        {"a hello that has played ticks", Protocol::kVersion, 40, true},
        {"numbered below the old life's frames", Protocol::kVersion, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sides[0].reset();
        sides[1].reset();
        Make();
        Run(now + 15000);
        sides[1].reset();
        Run(now + 3000);
        ASSERT_EQ(Host().session.GetPhase(), LockstepSession::Phase::Reconnecting);
        Protocol::Message hello;
        hello.type = Protocol::MessageType::Hello;
        hello.version = c.version;
        hello.goldenHash = kGolden;
        hello.role = Role::Join;
        hello.peerId = 3;
        hello.tick = c.tick;
        hello.name = "Mallory";
        if (c.numberedAsNew)
            Forge(0, {hello});
        else
            link.Inject(0, Envelope(options[1].secret, Role::Join).Seal(Protocol::Encode(hello)));
        Run(now + 1000);
        EXPECT_EQ(Host().session.GetPhase(), LockstepSession::Phase::Reconnecting);
        EXPECT_NE(Host().session.PeerName(), "Mallory");
        Run(now + 40000);
        EXPECT_EQ(Host().ended, "connection lost");
    }
}

// Asked for the whole match again from ten starts at once, the sequencer
// answers once, with at most one piece: a peer cannot make it queue megabytes.
TEST_F(Lockstep, AResendFloodIsServedInBoundedPieces)
{
    Make();
    Run(60000);
    ASSERT_GT(Host().session.TicksPlayed(), 1000u);
    std::vector<Protocol::Message> asks;
    for (std::uint32_t from = 1; from <= 10; ++from)
    {
        Protocol::Message ask;
        ask.type = Protocol::MessageType::ResendFrom;
        ask.tick = from;
        asks.push_back(ask);
    }
    Forge(0, asks);
    now += 200;
    const std::uint64_t before = link.End(0).BytesSent();
    link.Deliver(now);
    const std::uint64_t served = link.End(0).BytesSent() - before;
    EXPECT_GT(served, 0u);
    // 400 ticks of at most 64 bytes each.
    EXPECT_LE(served, 400u * 64u);
}

TEST_F(Lockstep, PassivePauseIsARequestAndQuitTellsTheOtherSide)
{
    Make();
    Run(3000);
    ASSERT_TRUE(Host().world.MatchRunning());
    ASSERT_TRUE(Host().world.playerOneTurn);
    // Player 1's turn: the joiner only asks.
    Join().session.Press(Protocol::RequestKind::Pause);
    Run(now + 1000);
    EXPECT_EQ(Host().world.state, GameState::Paused);
    EXPECT_EQ(Join().world.state, GameState::Paused);
    Join().session.Press(Protocol::RequestKind::Pause);
    Run(now + 1000);
    EXPECT_NE(Host().world.state, GameState::Paused);
    Host().session.Quit();
    sides[0].reset();
    Run(now + 2000);
    EXPECT_EQ(Join().ended, "Player 1 left");
}

// Copies of the host's frames beside the stream (as datagrams carry them)
// play its ticks while the stream is held up, but only as the stream's very
// next frames: one from ahead, a damaged one, or a leaving that only the
// stream may bring is not read. When the stream comes, what was read as a
// copy is dropped without a word, and the match ends as one replay.
TEST_F(Lockstep, CopiesBesideTheStreamPlayOnlyInTheStreamsOrder)
{
    // The host's next frame on the wire, and a leaving numbered as it is.
    const auto quitInItsPlace = [this](const std::vector<std::vector<std::uint8_t>>& frames)
    {
        BinaryReader in(frames.front().data(), frames.front().size());
        in.U8();
        Protocol::Message quit;
        quit.type = Protocol::MessageType::Quit;
        quit.reason = static_cast<std::uint8_t>(Protocol::QuitReason::Left);
        Envelope forger(options[0].secret, Role::Host, in.Varint());
        return std::vector<std::vector<std::uint8_t>>{forger.Seal(Protocol::Encode(quit))};
    };
    struct Case
    {
        const char* name;
        std::function<std::vector<std::vector<std::uint8_t>>(std::vector<std::vector<std::uint8_t>>)> copies;
        bool plays;
    };
    const Case cases[] = {
        {"the frames in flight", [](auto frames) { return frames; }, true},
        {"all but the next",
         [](auto frames)
         {
             frames.erase(frames.begin());
             return frames;
         },
         false},
        {"damaged",
         [](auto frames)
         {
             for (auto& f : frames)
                 f.back() ^= 1;
             return frames;
         },
         false},
        {"a leaving in the next frame's place", quitInItsPlace, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sides[0].reset();
        sides[1].reset();
        Make();
        RunToTheHostsTurn();
        const std::uint32_t before = Join().session.TicksPlayed();
        // Shorter than the silence that pauses the match.
        const std::int64_t until = now + 1500;
        link.Stall(now, until);
        for (; now < until; now += 25)
        {
            Host().session.Pump(25, &Host().computer);
            Join().session.Pump(25, &Join().computer);
            const std::vector<std::vector<std::uint8_t>> inFlight = link.InFlight(1);
            if (!inFlight.empty())
                for (const auto& copy : c.copies(inFlight))
                    link.Copy(1, copy);
        }
        const std::uint32_t during = Join().session.TicksPlayed() - before;
        if (c.plays)
            EXPECT_GT(during, 40u);
        else
            EXPECT_LT(during, 8u);
        Run(kMatchLimitMs + now);
        ExpectSameVerifiedReplays();
        EXPECT_EQ(std::count_if(Join().log.begin(), Join().log.end(),
                                [](const std::string& line)
                                { return line.find("old or a duplicate") != std::string::npos; }),
                  0);
    }
}

// Between two of its pumps the passive side plays the other machine's ticks
// as they fall due, and none while the turn is its own.
TEST_F(Lockstep, ThePassiveSidePlaysTicksAsTheyFallDueBetweenPumps)
{
    Make();
    RunToTheHostsTurn();
    ASSERT_TRUE(Host().session.Sequencing());
    const std::uint32_t before = Join().session.TicksPlayed();
    std::uint32_t behind = 0;
    for (int step = 0; step < 40 && Host().session.Sequencing(); ++step)
    {
        now += 25;
        Host().session.Pump(25, &Host().computer);
        link.Deliver(now);
        for (int n = 0; n < 100 && Join().session.MsUntilDue() == 0; ++n)
            Join().session.PlayArrived();
        behind = std::max(behind, Host().session.TicksPlayed() - Join().session.TicksPlayed());
    }
    EXPECT_GT(Join().session.TicksPlayed(), before + 20);
    // The buffer's wait, in ticks, and the link's delay.
    EXPECT_LE(behind, static_cast<std::uint32_t>(Join().session.BufferDelay() / 25 + 2));
    Run(now + kMatchLimitMs,
        [&]
        {
        if (!Join().session.Sequencing())
            return;
        const std::uint32_t played = Join().session.TicksPlayed();
        EXPECT_EQ(Join().session.MsUntilDue(), -1);
        Join().session.PlayArrived();
        EXPECT_EQ(Join().session.TicksPlayed(), played);
    });
    ExpectSameVerifiedReplays();
}

} // namespace
