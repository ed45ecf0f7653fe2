// A match whose joiner loses its link for a while, directly and through a
// broker: closed (every connection refused) or black-holed (connections
// hear nothing); and one whose joiner is killed and started again. Each is
// its own CTest entry, run side by side with the others, as each spends
// most of its time waiting.
#include "InviteCode.h"
#include "LoopbackSupport.h"
#include "RelayProxy.h"
#include "TestBroker.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace
{

// One cut: which way the players are connected, how the link fails and for how long.
struct Row
{
    const char* name;
    bool broker;
    RelayProxy::Hole hole;
    int seconds;
};

// GoogleTest finds this by overload and prints the row's name in its messages in place of the raw
// bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// The players wait 30 s for a link once they find it silent: every cut
// shorter than that resumes, a longer one ends the match.
constexpr int kWindowS = 30;

// The cuts of 29 s and 40 s lie on either side of the 30 s window, and both ways of connecting
// meet both kinds of hole. The names become part of the test names, so they must be unique and
// consist of letters, digits or underscores.
const Row kRows[] = {
    {"Direct5sClosed", false, RelayProxy::Hole::Closed, 5},
    {"Direct20sBlackHoled", false, RelayProxy::Hole::BlackHoled, 20},
    {"Direct29sClosed", false, RelayProxy::Hole::Closed, 29},
    {"Direct40sBlackHoled", false, RelayProxy::Hole::BlackHoled, 40},
    {"Broker5sBlackHoled", true, RelayProxy::Hole::BlackHoled, 5},
    {"Broker20sClosed", true, RelayProxy::Hole::Closed, 20},
    {"Broker29sBlackHoled", true, RelayProxy::Hole::BlackHoled, 29},
    {"Broker40sClosed", true, RelayProxy::Hole::Closed, 40},
};

class Cut : public ::testing::TestWithParam<Row>
{
protected:
    // GoogleTest calls this before it constructs the first fixture, so the Qt application exists
    // ahead of the members and players that use Qt.
    static void SetUpTestSuite() { EnsureApplication(); }
    QString File(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

// The joiner connects through a proxy and the host does not, so opening a hole in the proxy cuts
// the joiner's link alone. After the cut the test follows one of two paths: a resumed match with
// equal replays, or two saved, unfinished ones.
TEST_P(Cut, ResumesInsideTheWindowAndEndsSavedPastIt)
{
    const Row& row = GetParam();
    const QStringList common = {"--interval", "10", "--time-limit", "200"};
    const QString hostReplay = File("host.jrep");
    const QString joinReplay = File("join.jrep");
    // Declared ahead of the players, so it is destroyed after them and they do not lose their
    // broker during clean-up.
    std::unique_ptr<Broker> broker;
    std::unique_ptr<Player> host;
    QStringList joinArgs;
    // The port the proxy forwards to: the broker's in one mode, the host's own in the other.
    std::uint16_t serverPort = 0;
    if (row.broker)
    {
        serverPort = FreePort();
        broker = std::make_unique<Broker>();
        if (!broker->Start(File("mosquitto.conf"), QStringLiteral("listener %1 127.0.0.1\n").arg(serverPort),
                           serverPort))
            GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
        const QString code = QString::fromStdString(InviteCode::Random().Text());
        host = std::make_unique<Player>(QStringList{"--host", "--broker", "127.0.0.1:" + QString::number(serverPort),
                                                    "--code", code, "--replay", hostReplay}
                                        << common);
        // The address is left open here, because the joiner must be given the proxy's port and the
        // proxy needs serverPort first.
        joinArgs = {"--join", code, "--broker"};
    }
    else
    {
        host = std::make_unique<Player>(QStringList{"--host", "0", "--replay", hostReplay} << common);
        // The host is started with port 0, so the port really in use has to be taken from the host
        // itself; 0 means that none was found.
        serverPort = ListeningPort(*host);
        ASSERT_NE(serverPort, 0) << host->Output().toStdString();
    }
    RelayProxy proxy(serverPort);
    if (row.broker)
        joinArgs << "127.0.0.1:" + QString::number(proxy.Port());
    else
        joinArgs = {"--join", DirectInvite(*host, proxy.Port())};
    Player join(joinArgs << QStringList{"--replay", joinReplay, "--seed", "2"} << common);
    Spin([&] { return host->Output().contains("playing with"); }, 15000);
    ASSERT_TRUE(host->Output().contains("playing with")) << host->Output().toStdString();
    // The condition never holds, so this is a plain wait of 2 s that lets some ticks be played
    // before the cut.
    Spin([] { return false; }, 2000);
    proxy.SetHole(row.hole);
    Spin([] { return false; }, row.seconds * 1000);
    // Remembers how much each player had printed before the link returns, so that a "link back"
    // from earlier does not count as the resume measured below.
    const qsizetype hostSeen = host->Output().size();
    const qsizetype joinSeen = join.Output().size();
    proxy.SetHole(RelayProxy::Hole::None);
    if (row.seconds < kWindowS)
    {
        // Checked before waiting, because a player that has already finished would make the resume
        // fail for a less obvious reason.
        ASSERT_FALSE(host->Finished() || join.Finished()) << "the match ended before the cut did";
        // Playing on from where both were, soon after the link is back.
        QElapsedTimer back;
        back.start();
        // Waits up to 10 s although 2.5 s is the limit, so a slow resume is printed and reported
        // with its real duration.
        Spin(
            [&]
            {
                return host->Output().indexOf("link back", hostSeen) >= 0 &&
                       join.Output().indexOf("link back", joinSeen) >= 0;
            },
            10000);
        const qint64 resumedMs = back.elapsed();
        std::printf("%s: both resumed %lld ms after the link came back\n", row.name,
                    static_cast<long long>(resumedMs));
        // Two seconds, and room for a machine running other tests.
        EXPECT_LT(resumedMs, 2500) << host->Output().toStdString() << join.Output().toStdString();
        ExpectSameVerifiedReplays(*host, hostReplay, join, joinReplay);
        return;
    }
    // The 40 s cut has already outlasted the window, so both players should end by themselves
    // without the link's help.
    Spin([&] { return host->Finished() && join.Finished(); }, 20000);
    for (auto [player, replay] : {std::pair{host.get(), hostReplay}, std::pair{&join, joinReplay}})
    {
        EXPECT_TRUE(player->Output().contains("ended: connection lost")) << player->Output().toStdString();
        MatchRecord record;
        std::string error;
        ASSERT_TRUE(ReplayFile::Load(replay.toStdString(), record, error)) << error;
        // The replay must load and be marked as unfinished, so a lost link is not recorded as a
        // result for either side.
        EXPECT_EQ(record.end, MatchEnd::InProgress);
    }
}

// The joiner's process is killed mid-match and started again with the same
// invite: the host sends it the start and every tick so far, it catches up
// and both play the match to its end, to byte-identical replays.
class Rejoin : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
};

// No proxy is needed here, as the joiner's death is what breaks the link. The same arguments start
// the joiner twice, and the host runs throughout.
TEST_P(Rejoin, AKilledJoinerStartedAgainGetsTheMatchBack)
{
    const bool throughBroker = GetParam();
    QTemporaryDir dir;
    const QStringList common = {"--interval", "10", "--time-limit", "200"};
    const QString hostReplay = dir.filePath("host.jrep");
    const QString joinReplay = dir.filePath("join.jrep");
    // Started in the broker mode alone, but declared before the players in both, so it is
    // destroyed after them.
    Broker broker;
    std::unique_ptr<Player> host;
    QStringList joinArgs;
    if (throughBroker)
    {
        const std::uint16_t port = FreePort();
        if (!broker.Start(dir.filePath("mosquitto.conf"), QStringLiteral("listener %1 127.0.0.1\n").arg(port),
                          port))
            GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
        const QString code = QString::fromStdString(InviteCode::Random().Text());
        const QString address = "127.0.0.1:" + QString::number(port);
        host = std::make_unique<Player>(
            QStringList{"--host", "--broker", address, "--code", code, "--replay", hostReplay} << common);
        joinArgs = {"--join", code, "--broker", address};
    }
    else
    {
        host = std::make_unique<Player>(QStringList{"--host", "0", "--replay", hostReplay} << common);
        const std::uint16_t port = ListeningPort(*host);
        ASSERT_NE(port, 0) << host->Output().toStdString();
        joinArgs = {"--join", DirectInvite(*host, port)};
    }
    // This joiner gets no replay path, so the file compared at the end can come from the second
    // one alone. The + operator leaves joinArgs unchanged for that second start.
    auto first = std::make_unique<Player>(joinArgs + common);
    Spin([&] { return host->Output().contains("playing with"); }, 15000);
    ASSERT_TRUE(host->Output().contains("playing with")) << host->Output().toStdString();
    // Four seconds of play give the host ticks that the returning joiner has to catch up on.
    Spin([] { return false; }, 4000);
    // kill() gives the process no chance to say goodbye, so the host has to notice the loss by
    // itself.
    first->process.kill();
    first->process.waitForFinished(5000);
    first.reset();
    // The new joiner starts once the host has noticed the loss, or after 5 s at the latest.
    Spin([&] { return host->Output().contains("waiting for"); }, 5000);
    QElapsedTimer since;
    since.start();
    // A new process knows nothing of the match so far, so an equal replay at the end must rest on
    // what the host sends it.
    Player again(joinArgs + QStringList{"--replay", joinReplay, "--seed", "3"} + common);
    Spin([&] { return host->Output().contains("rejoins at tick") && again.Output().contains("joined"); }, 10000);
    std::printf("rejoined %lld ms after the joiner started again\n", static_cast<long long>(since.elapsed()));
    EXPECT_TRUE(host->Output().contains("rejoins at tick")) << host->Output().toStdString();
    ExpectSameVerifiedReplays(*host, hostReplay, again, joinReplay);
}

// Bool() runs the test for false and true, named Direct and Broker.
INSTANTIATE_TEST_SUITE_P(Ways, Rejoin, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Broker" : "Direct"); });

INSTANTIATE_TEST_SUITE_P(Rows, Cut, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
