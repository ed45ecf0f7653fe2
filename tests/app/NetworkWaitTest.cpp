// The box a host waits in: the invite to copy, Cancel, and gone when the
// other player arrives.
#include "AppTestSupport.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "CMatchRecorder.h"
#include "CNetworkPlay.h"
#include "CNetworkWaitBox.h"
#include "ConnectionPlan.h"
#include "GoldenCheck.h"
#include "SilentSoundSystem.h"
#include "StatusText.h"
#include "WallClock.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QPushButton* Button(QWidget& box, const QString& text)
{
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A host's window waiting for Player 2 on a port of its own.
struct WaitingHost
{
    PictureDirectory pictures;
    CGameWorld world{std::make_unique<SilentSoundSystem>()};
    CJaxoDlg dialog{world};
    quint16 port = FreePort();
    QPointer<CNetworkWaitBox> box;

    WaitingHost()
    {
        EXPECT_TRUE(dialog.OnInitDialog());
        dialog.show();
        ConnectionPlan plan;
        std::string error;
        EXPECT_TRUE(ConnectionPlan::Make(true, QString::number(port), {}, plan, error)) << error;
        EXPECT_TRUE(dialog.StartNetwork(plan, error)) << error;
        box = dialog.findChild<CNetworkWaitBox*>();
    }
};

// The other machine's side of the match, without a window.
struct Joiner
{
    CGameWorld world{std::make_unique<SilentSoundSystem>()};
    CGameInput input{world};
    CMatchRecorder recorder{world, input, WallClockSeconds};
    std::unique_ptr<CNetworkPlay> play;

    explicit Joiner(const ConnectionPlan& plan)
    {
        const NetworkWindow window{world, input, recorder, [] {},
                                   [](TickCommand&) {
                                   }};
        play = std::make_unique<CNetworkPlay>(window, plan, QStringLiteral("Ben"), GoldenHash());
        std::string error;
        EXPECT_TRUE(play->Open(error)) << error;
    }
};

void Wait(int milliseconds, const std::function<bool()>& done)
{
    QElapsedTimer time;
    time.start();
    while (!done() && time.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Copy (or Enter) puts the exact invite on the clipboard and says so; a
// player who joins with what was pasted gets the match, and the box goes.
TEST(NetworkWait, TheCopiedInviteJoinsAndTheBoxCloses)
{
    EnsureApplication();
    WaitingHost host;
    ASSERT_TRUE(host.box);
    auto* invite = host.box->findChild<QLineEdit*>(QStringLiteral("invite"));
    QPushButton* copy = Button(*host.box, QStringLiteral("Copy"));
    ASSERT_TRUE(invite && copy);
    EXPECT_EQ(invite->text(), host.dialog.Network()->InviteText());

    QGuiApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), invite->text());
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    // Enter in the box copies too and never cancels the wait.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(host.box, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), invite->text());
    ASSERT_TRUE(host.box && host.box->isVisible());
    ASSERT_NE(host.dialog.Network(), nullptr);

    // The invite names this machine by an address another may reach; the
    // test's joiner reaches it on the loopback, the code as pasted.
    const QString pasted = QGuiApplication::clipboard()->text();
    ConnectionPlan plan;
    std::string error;
    ASSERT_TRUE(ConnectionPlan::Make(false, pasted, {}, plan, error)) << error;
    ASSERT_TRUE(ConnectionPlan::Make(
        false, pasted.section('@', 0, 0) + "@127.0.0.1:" + QString::number(host.port), {}, plan, error))
        << error;
    Joiner joiner(plan);
    QElapsedTimer tick;
    tick.start();
    Wait(20000,
         [&]
         {
             if (tick.elapsed() >= 25)
             {
                 tick.restart();
                 joiner.play->PlayTick();
             }
             return !host.box && host.world.MatchRunning() && joiner.world.MatchRunning();
         });
    EXPECT_FALSE(host.box);
    // The keys go to the game at once, not to a window that is gone.
    Wait(2000, [&] { return host.dialog.isActiveWindow(); });
    EXPECT_TRUE(host.dialog.isActiveWindow());
    EXPECT_TRUE(host.dialog.Network()->Connected());
    EXPECT_TRUE(host.world.MatchRunning());
    EXPECT_TRUE(joiner.world.MatchRunning());
    EXPECT_FALSE(joiner.play->Ended()) << joiner.play->StatusLine().toStdString();
}

// Cancel ends the wait: no network match, the port is free again.
TEST(NetworkWait, CancelStopsWaiting)
{
    EnsureApplication();
    WaitingHost host;
    ASSERT_TRUE(host.box);
    QPushButton* cancel = Button(*host.box, QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    cancel->click();
    Wait(2000, [&] { return !host.box; });
    EXPECT_FALSE(host.box);
    EXPECT_EQ(host.dialog.Network(), nullptr);
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::Any, host.port)) << again.errorString().toStdString();
}

// Started before the window ever ticked (as from the command line), the
// close-up shows player 1 while the link waits, not the level's middle.
TEST(NetworkWait, TheCloseUpShowsPlayerOneWhileWaiting)
{
    EnsureApplication();
    WaitingHost host;
    const HZR_BoundingBox& closeUp = host.world.editorViewBox;
    const HZR_BoundingBox& level = host.world.worldViewBox;
    const Vec3 hero = host.world.hero1->GetWorldPosition();
    EXPECT_TRUE(closeUp.ContainsPoint(hero.x, hero.y, closeUp.min.z));
    // Within the level: nothing past its edge shows.
    EXPECT_GE(closeUp.min.x, level.min.x);
    EXPECT_GE(closeUp.min.y, level.min.y);
    EXPECT_LE(closeUp.max.x, level.max.x);
    EXPECT_LE(closeUp.max.y, level.max.y);
}

// A match that cannot begin leaves its reason in the box, in full, and Close.
TEST(NetworkWait, TheReasonAMatchCouldNotBeginShowsWhole)
{
    EnsureApplication();
    QPointer<CNetworkWaitBox> box =
        new CNetworkWaitBox(nullptr, QStringLiteral("Connecting to Player 1."), {}, {});
    box->show();
    QCoreApplication::processEvents();
    const QString reason = QStringLiteral("no match with the host after 60 s");
    box->ShowFailure(reason);
    QCoreApplication::processEvents();
    auto* heading = box->findChild<QLabel*>(QStringLiteral("heading"));
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->text().endsWith(reason));
    EXPECT_GE(heading->height(), heading->heightForWidth(heading->width()));
    QPushButton* close = Button(*box, QStringLiteral("Close"));
    ASSERT_TRUE(close);
    close->click();
    Wait(2000, [&] { return !box; });
    EXPECT_FALSE(box);
}

} // namespace
