// Two real windows, two processes, a few turns against each other over a
// direct link on 127.0.0.1: this test starts itself twice as the players.
#include "AppTestSupport.h"
#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "CGameSettings.h"
#include "CNetworkDialog.h"
#include "CNetworkPlay.h"
#include "CReplayPlayer.h"
#include "CScriptedPlayer.h"
#include "ConnectionPlan.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "ReplayFile.h"
#include "SilentSoundSystem.h"
#include "StateHash.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Changes of turn each player process waits for before it saves its record.
constexpr int kTurns = 3;

// Every tick's world hash of a recorded match, played headless.
std::vector<std::uint64_t> TickHashes(const MatchRecord& record)
{
    // One entry for each successful Step, so index 0 is tick 1. Stays empty if the record can't
    // begin.
    std::vector<std::uint64_t> hashes;
    CGameWorld world(std::make_unique<SilentSoundSystem>());
    CGameInput input(world);
    CReplayPlayer player(world, input, record);
    if (player.Begin())
    {
        while (player.Step())
        {
            // A new hash each tick, so a value stands for that tick's world alone and the first
            // difference names the tick.
            StateHash hash;
            hash.World(world);
            hashes.push_back(hash.value);
        }
    }
    return hashes;
}

// One player: the real dialog, a scripted player at its keys and mouse,
// until the turn has changed hands a few times; then its record is saved.
TEST(NetWindow, Player)
{
    // Set only by TwoWindowsPlayAFewTurns for the processes it starts; in an ordinary run this
    // test skips itself.
    const QString role = qEnvironmentVariable("JAXO_NET_WINDOW_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "run by NetWindow.TwoWindowsPlayAFewTurns";
    EnsureApplication();
    PictureDirectory pictures;
    const bool host = role == "host";
    const QString port = qEnvironmentVariable("JAXO_NET_WINDOW_PORT");
    {
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CJaxoDlg dialog(world);
        CGameSettings named;
        named.SetPlayerName(host ? QStringLiteral("Ann") : QStringLiteral("Ben"));
        dialog.UseSettings(std::move(named));
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.show();
        CScriptedPlayer::Plan plan;
        plan.walkTicks = 8;
        plan.aim = CScriptedPlayer::Aim::Diagonal;
        CScriptedPlayer scripted(plan);
        dialog.SetCommandSource(&scripted);
        // Both windows are given the invite's code, as a player pastes it.
        const QString code = qEnvironmentVariable("JAXO_NET_WINDOW_CODE");
        ConnectionPlan connection;
        std::string error;
        ASSERT_TRUE(
            ConnectionPlan::Make(host, host ? port : code + "@127.0.0.1:" + port, {}, connection, error))
            << error;
        // The host's text carried no code, so this is where its plan gets the one the joiner was
        // given.
        connection.code = InviteCode::Parse(code.toStdString());
        ASSERT_TRUE(dialog.StartNetwork(connection, error)) << error;

        int turns = 0;
        // Counts from player one's turn: one, two, one, two is three changes, which ends the loop.
        bool wasOne = true;
        // What to press is hinted only in this machine's own turns.
        int hintedOwn = 0;
        int hintedOther = 0;
        // The other player's name, over the close-up.
        const std::wstring otherName = host ? L"Ben" : L"Ann";
        int namedOther = 0;
        QElapsedTimer time;
        time.start();
        // The 90 seconds are less than the 120 the parent waits, so a stalled player still gets to
        // report its own failed checks.
        while (turns < kTurns && time.elapsed() < 90000 && !dialog.Network()->Ended())
        {
            // Nothing calls exec() here; the dialog's events are handled only while this runs.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (world.MatchRunning() && world.playerOneTurn != wasOne)
            {
                ++turns;
                wasOne = world.playerOneTurn;
            }
            if (dialog.TurnGuide().Indicator().text.find(otherName) != std::wstring::npos)
                ++namedOther;
            // The host is player one. On the joiner host is false, so its own turns are those
            // where playerOneTurn is false too.
            if (world.MatchRunning() && !dialog.TurnGuide().Hint().empty())
                ++(world.playerOneTurn == host ? hintedOwn : hintedOther);
        }
        EXPECT_EQ(turns, kTurns);
        EXPECT_GT(hintedOwn, 0);
        EXPECT_EQ(hintedOther, 0);
        EXPECT_GT(namedOther, 0);
        EXPECT_FALSE(dialog.Network()->Ended()) << dialog.Network()->StatusLine().toStdString();
        // A little longer, so the other window reaches the same turn.
        QElapsedTimer more;
        more.start();
        while (more.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        MatchRecord record;
        // The match may still be going on. A partial record is enough, as the parent compares only
        // the ticks both have.
        ASSERT_TRUE(dialog.recorder.CurrentOrLast(record));
        ASSERT_TRUE(
            ReplayFile::Save(qEnvironmentVariable("JAXO_NET_WINDOW_REPLAY").toStdString(), record, error))
            << error;
        // scripted is declared after dialog and so destroyed before it; the dialog must let go of
        // the pointer first.
        dialog.SetCommandSource(nullptr);
    }
}

// The host's invite is in the dialog before the match, with Copy beside it;
// the match hosted is the one it names, whatever was changed on the way.
TEST(NetworkDialog, ShowsTheInviteToCopyAndHostsWithIt)
{
    if (!qEnvironmentVariable("JAXO_NET_WINDOW_ROLE").isEmpty())
        GTEST_SKIP();
    EnsureApplication();
    CGameSettings settings;
    CNetworkDialog dialog(nullptr, settings);
    auto* invite = dialog.findChild<QLineEdit*>(QStringLiteral("invite"));
    auto* broker = dialog.findChild<QLineEdit*>(QStringLiteral("broker"));
    auto* port = dialog.findChild<QSpinBox*>();
    QPushButton* copy = nullptr;
    // The button is found by its label; with another label copy stays null and the check below
    // stops the test.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Copy"))
            copy = button;
    ASSERT_TRUE(invite && broker && port && copy);
    // The part before the @ is kept, to show below that changing the port and the broker leaves
    // the code as it was.
    const QString code = invite->text().section('@', 0, 0);
    ASSERT_TRUE(InviteCode::Parse(code.toStdString()).has_value()) << invite->text().toStdString();
    EXPECT_TRUE(invite->text().endsWith(QStringLiteral(":47820"))) << invite->text().toStdString();

    port->setValue(5000);
    EXPECT_TRUE(invite->text().endsWith(QStringLiteral(":5000"))) << invite->text().toStdString();
    broker->setText(QStringLiteral("ws://broker.example"));
    EXPECT_TRUE(invite->text().isEmpty());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(invite->placeholderText().contains(QStringLiteral("not a broker address")));
    broker->setText(QStringLiteral("mqtts://broker.example"));
    // The broker takes the place of the direct address and its port 5000; 8883 is added because
    // the text named no port.
    EXPECT_EQ(invite->text(), code + QStringLiteral("@mqtts://broker.example:8883"));
    ASSERT_TRUE(copy->isEnabled());
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), invite->text());

    ConnectionPlan joiner;
    std::string error;
    // Reads the copied text as a joiner would, so the two plans can be compared once the dialog is
    // accepted.
    ASSERT_TRUE(ConnectionPlan::Make(false, QGuiApplication::clipboard()->text(), {}, joiner, error)) << error;
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen().Secret(), joiner.Secret());
    EXPECT_EQ(dialog.Chosen().broker, joiner.broker);
}

// An invite pasted where the dialog asks for it joins, without first
// choosing Join (the field never sits greyed out).
TEST(NetworkDialog, PastingAnInviteChoosesJoin)
{
    if (!qEnvironmentVariable("JAXO_NET_WINDOW_ROLE").isEmpty())
        GTEST_SKIP();
    EnsureApplication();
    CGameSettings settings;
    CNetworkDialog dialog(nullptr, settings);
    auto* target = dialog.findChild<QLineEdit*>(QStringLiteral("target"));
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->isEnabled());
    const QString invite = QString::fromStdString(InviteCode::Random().Text()) + "@127.0.0.1:5000";
    QGuiApplication::clipboard()->setText(invite);
    target->setFocus();
    // Pastes by the keyboard shortcut, as a player would; the test itself never selects Join.
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target->text(), invite);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen().role, Protocol::Role::Join);
}

// Starts this same program twice, filtered to NetWindow.Player, with role, port, code and replay
// path passed in the environment. Each process plays and saves its record; then both records are
// replayed here and compared tick by tick.
TEST(NetWindow, TwoWindowsPlayAFewTurns)
{
    // A player process must not start players of its own.
    if (!qEnvironmentVariable("JAXO_NET_WINDOW_ROLE").isEmpty())
        GTEST_SKIP();
    EnsureApplication();
    QTemporaryDir dir;
    quint16 port = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free one. The probe closes at the end of the block, so
        // that the host can listen there.
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const QString code = QString::fromStdString(InviteCode::Random().Text());
    QProcess players[2];
    const char* roles[] = {"host", "join"};
    for (int i = 0; i < 2; ++i)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JAXO_NET_WINDOW_ROLE", roles[i]);
        env.insert("JAXO_NET_WINDOW_PORT", QString::number(port));
        env.insert("JAXO_NET_WINDOW_CODE", code);
        // Each role writes its own file, read back below under the same name; the directory is
        // removed when dir goes out of scope.
        env.insert("JAXO_NET_WINDOW_REPLAY", dir.filePath(roles[i]));
        env.insert("JAXO_AUDIO", "off");
        players[i].setProcessEnvironment(env);
        // Errors and normal output arrive together, so readAll below shows both when a player
        // fails.
        players[i].setProcessChannelMode(QProcess::MergedChannels);
        players[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=NetWindow.Player"});
        // Started means only that the process runs. The host is then given until its first output,
        // or two seconds, before the joiner starts.
        ASSERT_TRUE(players[i].waitForStarted(10000));
        // The host listens before the joiner looks for it.
        if (i == 0)
            players[i].waitForReadyRead(2000);
    }
    for (QProcess& p : players)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        // The checks inside a player reach this test through the exit code, which is not 0 when
        // one of them failed.
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    MatchRecord records[2];
    for (int i = 0; i < 2; ++i)
    {
        std::string error;
        ASSERT_TRUE(ReplayFile::Load(dir.filePath(roles[i]).toStdString(), records[i], error)) << error;
    }
    // The same match on both: every tick both played hashes the same.
    HZRD3D_GraphicsSystem::GetInstance().CreateHeadlessContext()->SetRecording(false);
    // Both replays run one after the other under the same headless context, which is released only
    // after the second.
    const std::vector<std::uint64_t> host = TickHashes(records[0]);
    const std::vector<std::uint64_t> join = TickHashes(records[1]);
    HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
    // The two windows stop at slightly different ticks, so only the shared start is compared: with
    // 900 and 940 ticks, the first 900.
    const std::size_t common = std::min(host.size(), join.size());
    // Keeps the comparison from passing on nothing: a record that can't begin gives no hashes, so
    // common would be 0.
    EXPECT_GT(common, 200u);
    for (std::size_t i = 0; i < common; ++i)
        ASSERT_EQ(host[i], join[i]) << "tick " << i + 1;
}

} // namespace
