#include "ScreenshotScript.h"

#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "ControlIds.h"
#include "GameConstants.h"

#include "CNetworkDialog.h"
#include "CReplayBrowser.h"
#include "CReplayListDialog.h"
#include "ReplayFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace
{
// Below about 7.8 no lob reaches the far side over the rock.
constexpr float kLobPower = 9.0f;
// The aim point well away from the hand, so the power bar under the marker
// clears the hero, yet inside the close-up.
constexpr float kAimReach = 20.0f;
// Going full screen and back takes the window system a moment.
constexpr int fullScreenWaitMilliseconds = 800;
// When the listed matches started (2027-01-15 10:00 UTC).
constexpr std::int64_t kPictureStartTime = 1'800'007'200;
} // namespace

ScreenshotScript::ScreenshotScript(CJaxoDlg& dialog, CGameWorld& world, std::int32_t& now, const QDir& output)
    : dialog(dialog), world(world), now(now), output(output)
{
}

bool ScreenshotScript::Play()
{
    if (!dialog.editorHandler.viewWindow.HasWindow() || !QTest::qWaitForWindowActive(&dialog))
    {
        return Fail("the dialog has no views or never became active");
    }
    if (!SaveNetworkChoice())
    {
        return false;
    }
    dialog.SetCommandSource(&player);
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(IdStartReset)), Qt::LeftButton);

    // Player 1 jumps onto the platform above, where a hit's damage text shows
    // at once, and throws away, so player 2's turn starts with its announcement.
    player.SetPlan({.jumpAt = 0, .aim = CScriptedPlayer::Aim::Away});
    if (!TickUntil([this] { return world.state == GameState::TurnStart && !world.playerOneTurn; }, 800))
    {
        return Fail("player 2's turn never started");
    }
    // Player 2 waits while the turn is announced.
    player.SetPlan({.startDelay = 20, .bunch = 2, .aim = CScriptedPlayer::Aim::Opponent});
    Tick(12);
    if (!Save("screenshot-turn-start.png"))
    {
        return false;
    }

    // Player 2 hits player 1 with two bananas.
    const int healthBefore = world.hero1->health;
    if (!ThrowAtOpponent(2, "screenshot-aiming.png", "screenshot-flight.png"))
    {
        return false;
    }
    if (world.hero1->health != healthBefore - 2)
    {
        return Fail("player 2's lob missed");
    }
    // The damage text has risen a little; the next turn is being announced.
    Tick(12);
    if (!Save("screenshot-hit.png"))
    {
        return false;
    }

    // Player 1 hits until one more bunch ends the match, player 2 throwing
    // away meanwhile. Only input plays the match, so its replay verifies.
    while (world.hero2->health > kMaxBunch)
    {
        if (!ThrowAtOpponent(kMaxBunch, nullptr, nullptr) || !ThrowAway())
        {
            return false;
        }
    }
    // The last hit's aim is shown full screen.
    const auto fullScreen = [this]
    {
        QTest::keyClick(&dialog, Qt::Key_F11);
        // The window system (or the dialog itself) fills the screen.
        QTest::qWait(fullScreenWaitMilliseconds);
    };
    if (!ThrowAtOpponent(kMaxBunch, "screenshot-full-screen.png", nullptr, fullScreen) ||
        world.state != GameState::GameOver)
    {
        return Fail("player 1's last lob did not end the match");
    }
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::qWait(fullScreenWaitMilliseconds);
    Tick(4);
    MatchRecord classic;
    if (!Save("screenshot-game-over.png") || !dialog.recorder.CurrentOrLast(classic))
    {
        return false;
    }
    return SaveRandomLevel() && SaveReplayList(classic);
}

bool ScreenshotScript::SaveRandomLevel()
{
    auto* levels = qobject_cast<QComboBox*>(dialog.GetControl(IdLevelChoice));
    auto* winds = qobject_cast<QComboBox*>(dialog.GetControl(IdWindChoice));
    if (!levels || !winds)
    {
        return Fail("the Level and Wind box is missing");
    }
    // Reset after the end: choices are made between matches.
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(IdStartReset)), Qt::LeftButton);
    levels->setCurrentIndex(1);
    winds->setCurrentIndex(1);
    Tick(2);
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(IdStartReset)), Qt::LeftButton);
    player.SetPlan({.bunch = 2, .aim = CScriptedPlayer::Aim::None});
    if (world.choices.level != LevelKind::Random || world.choices.wind != WindKind::Changing ||
        !TickUntil([this] { return player.ReadyToAim(world); }, 800))
    {
        return Fail("the generated level's match never came to aiming");
    }
    Tick(2);
    return Save("screenshot-random-level.png");
}

bool ScreenshotScript::SaveReplayList(MatchRecord classic)
{
    MatchRecord generated;
    QTemporaryDir folder;
    if (!dialog.recorder.CurrentOrLast(generated) || !folder.isValid())
    {
        return Fail("no match to list, or no folder for it");
    }
    // Fixed start times: the same dates in every run's picture.
    classic.startTime = kPictureStartTime;
    generated.startTime = kPictureStartTime + 600;
    const std::string base = folder.path().toStdString() + "/";
    std::string error;
    if (!ReplayFile::Save(base + "2027-01-15_10-00-00-classic.jaxo-replay", classic, error) ||
        !ReplayFile::Save(base + "2027-01-15_10-10-00-random.jaxo-replay", generated, error))
    {
        return Fail(error.c_str());
    }
    // What an interrupted copy leaves: the list says why it cannot be watched.
    std::vector<std::uint8_t> cut = ReplayFile::Encode(classic);
    cut.resize(cut.size() / 2);
    QFile damaged(folder.filePath(QStringLiteral("from-a-friend.jaxo-replay")));
    if (!damaged.open(QIODevice::WriteOnly) ||
        damaged.write(reinterpret_cast<const char*>(cut.data()), static_cast<qint64>(cut.size())) !=
            static_cast<qint64>(cut.size()))
    {
        return Fail("cannot write the damaged file");
    }
    damaged.close();

    CReplayBrowser browser(dialog, world, folder.path().toStdString());
    browser.OnReplays();
    CReplayListDialog* list = browser.List();
    if (!list || !QTest::qWaitForWindowExposed(list))
    {
        return Fail("the replay list never showed");
    }
    for (int i = 0; i < 1000 && list->Checking(); ++i)
    {
        QApplication::processEvents();
    }
    // Wide enough for every column's text.
    list->resize(1100, 300);
    list->Select(0);
    QApplication::processEvents();
    const QString path = output.filePath(QStringLiteral("screenshot-replay-list.png"));
    const bool saved = list->grab().save(path);
    std::printf("%s\n", qPrintable(path));
    list->close();
    return saved ? true : Fail("the replay list's picture was not written");
}

void ScreenshotScript::Tick(int count)
{
    for (int i = 0; i < count; ++i)
    {
        now += kTickMilliseconds;
        dialog.OnTimer();
        // Lets the views show their new frames.
        QApplication::processEvents();
    }
}

bool ScreenshotScript::TickUntil(const std::function<bool()>& condition, int limit)
{
    for (int i = 0; i < limit && !condition(); ++i)
    {
        Tick();
    }
    return condition();
}

bool ScreenshotScript::Save(const char* name) const
{
    const QString path = output.filePath(QString::fromLatin1(name));
    // Full screen the dialog is the screen; a grab of the widget shows it whole.
    if (!dialog.grab().save(path))
    {
        std::fprintf(stderr, "jaxo_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ScreenshotScript::SaveNetworkChoice()
{
    auto* network = qobject_cast<QRadioButton*>(dialog.GetControl(IdModeNetwork));
    auto* twoPlayers = qobject_cast<QRadioButton*>(dialog.GetControl(IdModeTwoPlayers));
    if (!network || !twoPlayers)
    {
        return Fail("the Game Mode box has no network choice");
    }
    // The views and counters as the window first shows them.
    Tick(2);
    QTest::mouseClick(network, Qt::LeftButton);
    bool saved = false;
    // Start opens the dialog modally; this runs inside its loop.
    QTimer::singleShot(0, &dialog,
                       [this, &saved]
                       {
                           auto* asked = dynamic_cast<CNetworkDialog*>(QApplication::activeModalWidget());
                           if (!asked)
                           {
                               return;
                           }
                           QPixmap shot = dialog.grab();
                           QPainter painter(&shot);
                           const QPoint at = asked->mapToGlobal(QPoint()) - dialog.mapToGlobal(QPoint());
                           painter.drawPixmap(at, asked->grab());
                           // No window manager draws its frame here.
                           painter.setPen(QColor(90, 90, 90));
                           painter.drawRect(QRect(at, asked->size()).adjusted(-1, -1, 0, 0));
                           painter.end();
                           const QString path = output.filePath(QStringLiteral("screenshot-network.png"));
                           saved = shot.save(path);
                           std::printf("%s\n", qPrintable(path));
                           asked->reject();
                       });
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(IdStartReset)), Qt::LeftButton);
    QTest::mouseClick(twoPlayers, Qt::LeftButton);
    return saved ? true : Fail("the network dialog never showed, or its picture was not written");
}

bool ScreenshotScript::ThrowAway()
{
    player.SetPlan({.aim = CScriptedPlayer::Aim::Away});
    const auto turnStarts = [this](bool playerOne)
    {
        return [this, playerOne] { return world.state == GameState::TurnStart && world.playerOneTurn == playerOne; };
    };
    return TickUntil(turnStarts(false), 800) && TickUntil(turnStarts(true), 800)
               ? true
               : Fail("player 2's throw away never ended its turn");
}

bool ScreenshotScript::Fail(const char* what) const
{
    std::fprintf(stderr, "jaxo_screenshots: %s\n", what);
    return false;
}

bool ScreenshotScript::ThrowAtOpponent(int bunch, const char* aimingShot, const char* flightShot,
                                       const std::function<void()>& beforeThrow)
{
    // Loaded, then the aim held for a while at the power of a lob.
    CScriptedPlayer::Plan plan = player.GetPlan();
    plan.bunch = bunch;
    plan.aim = CScriptedPlayer::Aim::None;
    plan.minPower = kLobPower;
    player.SetPlan(plan);
    if (!TickUntil([this] { return player.ReadyToAim(world); }, 800))
    {
        return Fail("the bunch was never loaded at the power of a lob");
    }
    if (beforeThrow)
    {
        beforeThrow();
    }
    plan.aim = CScriptedPlayer::Aim::Opponent;
    plan.aimMoves = 6;
    plan.aimReach = kAimReach;
    player.SetPlan(plan);
    if (!TickUntil([this] { return world.aimMarker.IsVisible(); }, 4))
    {
        return Fail("the aim never showed");
    }
    Tick(2);
    if (aimingShot && !Save(aimingShot))
    {
        return false;
    }
    if (!TickUntil([this] { return world.state == GameState::Flying; }, 200))
    {
        return Fail("the bunch never left the hand");
    }
    Tick(20);
    if (flightShot && !Save(flightShot))
    {
        return false;
    }
    return TickUntil([this] { return !world.banana; }, 800) ? true : Fail("the bunch never came down");
}
