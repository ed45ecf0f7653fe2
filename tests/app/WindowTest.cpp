#include "DialogFixture.h"
#include "CReplayKeeper.h"
#include "CReplayWindow.h"
#include "HZRMFC_UIWindow.h"
#include "KeyList.h"
#include "MessageBox.h"
#include "TestFolder.h"
#include "WallClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>

namespace
{
class WindowTest : public DialogFixture
{
protected:
    void ResizeTo(const QSize& size)
    {
        dialog->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->size() == size; }, 2000)) << size.width();
        Tick(); // both views draw at their new size
    }

    static double Aspect(const HZR_BoundingBox& box) { return box.Width() / box.Height(); }

    // Views and every control that is not a frame or a caption: none covers another.
    std::vector<QWidget*> Solid() const
    {
        std::vector<QWidget*> found;
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        {
            if (child->isVisible() && !qobject_cast<QGroupBox*>(child) && !qobject_cast<QLabel*>(child))
            {
                found.push_back(child);
            }
        }
        return found;
    }

    void ExpectAllInsideAndApart() const
    {
        const std::vector<QWidget*> solid = Solid();
        for (QWidget* a : solid)
        {
            EXPECT_TRUE(dialog->rect().contains(a->geometry())) << a->metaObject()->className();
            for (QWidget* b : solid)
            {
                EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
                    << a->metaObject()->className() << " " << b->metaObject()->className();
            }
        }
    }
};

// At every size each view keeps its world rectangle's aspect, nothing overlaps
// or leaves the window, and the aim marker lands under the cursor: its world
// point is the pixel's, and the drawn frame shows the marker there.
TEST_F(WindowTest, ViewsKeepTheirAspectAndTheMouseMapsExactlyAtEverySize)
{
    StartAiming();
    HZRMFC_UIWindow& view = dialog->editorHandler.viewWindow;
    const QSize sizes[] = {dialog->minimumSize(), {1003, 653}, {1280, 720},
                           {1920, 1080},          {1900, 700}, {900, 1100}};
    bool pressed = false;
    for (const QSize& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        for (const auto& [window, box] : {std::pair{&view, world->editorViewBox},
                                          std::pair{&dialog->worldHandler.viewWindow, world->worldViewBox}})
        {
            // The height the width asks for: within a pixel, the rock stays round.
            EXPECT_LE(std::abs(window->width() / Aspect(box) - window->height()), 1.0);
            EXPECT_GE(window->width(), 100);
        }
        ExpectAllInsideAndApart();

        const QPoint at(view.width() * 3 / 10, view.height() * 6 / 10);
        if (!pressed)
        {
            QTest::mousePress(&view, Qt::LeftButton, {}, at);
            pressed = true;
        }
        else
        {
            QTest::mouseMove(&view, at);
        }
        ASSERT_TRUE(world->aimMarker.IsVisible());
        const HZR_BoundingBox& box = world->editorViewBox;
        const float pixel = box.Width() / static_cast<float>(view.width());
        EXPECT_NEAR(world->aimMarker.GetCenter().x, box.min.x + at.x() * pixel, 1e-3f * box.Width());
        EXPECT_NEAR(world->aimMarker.GetCenter().y, box.max.y - at.y() * pixel, 1e-3f * box.Width());
        Tick();
        const QImage frame = dialog->editorHandler.GrabFrame();
        ASSERT_EQ(frame.size(), view.size());
        const QColor marker = frame.pixelColor(at);
        EXPECT_GT(marker.red(), 2 * marker.green()) << marker.name().toStdString();
        EXPECT_GT(marker.red(), 2 * marker.blue()) << marker.name().toStdString();
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, view.rect().center());
}

// F11 fills the screen (by itself when no window manager does) and gives the
// old place back; Escape leaves full screen without closing; the place and
// full screen are remembered when the window closes.
TEST_F(WindowTest, F11TogglesFullScreenAndThePlaceIsRemembered)
{
    const QRect before = dialog->geometry();
    const QRect screen = dialog->screen()->geometry();
    QTest::keyClick(dialog.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() == screen; }, 3000));
    Tick();
    // The two views alone, one above the other, as large as the screen allows.
    const QRect views =
        dialog->editorHandler.viewWindow.geometry().united(dialog->worldHandler.viewWindow.geometry());
    // (Up to the few pixels that keep the aspects exact.)
    EXPECT_TRUE(std::abs(views.height() - screen.height()) <= 16 ||
                std::abs(views.width() - screen.width()) <= 16);
    // The Pause button is out of sight: P pauses and goes on.
    QTest::keyClick(dialog.get(), Qt::Key_P);
    EXPECT_EQ(world->state, GameState::Paused);
    QTest::keyClick(dialog.get(), Qt::Key_P);
    EXPECT_EQ(world->state, GameState::Idle);

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() == before; }, 3000));

    // Full screen before a match, Enter or Space starts one, as the overlay says.
    QTest::keyClick(dialog.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() == screen; }, 3000));
    EXPECT_EQ(dialog->TurnGuide().Indicator().text, L"Press Enter or Space to begin");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
    {
        world->Reset();
        QTest::keyClick(dialog.get(), key);
        EXPECT_EQ(world->state, GameState::TurnStart) << key;
    }
    dialog->hide();
    EXPECT_TRUE(dialog->Settings().FullScreen());
    EXPECT_TRUE(dialog->Settings().WindowRect().isValid());
}

// Escape never closes the window: between matches it does nothing, in a match
// it pauses and goes on, full screen it leaves full screen, and in the Reset
// question it answers no.
TEST_F(WindowTest, EscapeNeverClosesTheWindow)
{
    const QRect screen = dialog->screen()->geometry();
    SetQuestionHandler({});
    const struct
    {
        const char* name;
        std::function<void()> before;
        GameState after;
        // The Escape goes to the window (else it went to the question).
        bool toWindow = true;
    } cases[] = {
        {"idle", [] {}, GameState::Idle},
        {"after a match", [this] { world->state = GameState::GameOver; }, GameState::GameOver},
        {"in a match", [this] { ClickButton(IdStartReset); }, GameState::Paused},
        {"paused", [this] { ClickButton(IdStartReset); ClickButton(IdPause); }, GameState::TurnStart},
        {"full screen",
         [&]
         {
             QTest::keyClick(dialog.get(), Qt::Key_F11);
             ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() == screen; }, 3000));
         },
         GameState::Idle},
        {"in the Reset question",
         [this]
         {
             ClickButton(IdStartReset);
             EXPECT_TRUE(AnswerRealQuestion(Qt::Key_Escape, [this] { ClickButton(IdStartReset); }));
             EXPECT_EQ(world->state, GameState::TurnStart);
         },
         GameState::TurnStart, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world->Reset();
        c.before();
        if (c.toWindow)
        {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        }
        QApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(world->state, c.after);
        if (dialog->geometry() == screen)
        {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() != screen; }, 3000));
        }
    }
}

// F1 opens the sheet of keys, with the hints back; F1 again, Escape or a
// click closes it. A match waits while it is open, and goes on after.
TEST_F(WindowTest, F1OpensAndClosesTheKeySheet)
{
    const struct
    {
        const char* name;
        std::function<void()> close;
    } closers[] = {
        {"F1",
         [this]
         {
             QTest::keyClick(dialog.get(), Qt::Key_F1);
         }},
        {"Escape",
         [this]
         {
             QTest::keyClick(dialog.get(), Qt::Key_Escape);
         }},
        {"a click",
         [this]
         {
             QTest::mouseClick(dialog->childAt(dialog->rect().center()), Qt::LeftButton);
         }},
    };
    for (const auto& closer : closers)
    {
        SCOPED_TRACE(closer.name);
        for (const bool inMatch : {false, true})
        {
            world->Reset();
            if (inMatch)
            {
                ClickButton(IdStartReset);
            }
            // A tick between presses, as a player is never faster than one.
            Tick();
            const GameState before = world->state;
            QTest::keyClick(dialog.get(), Qt::Key_F1);
            Tick();
            EXPECT_TRUE(dialog->KeySheetOpen());
            EXPECT_EQ(world->state, inMatch ? GameState::Paused : before);
            closer.close();
            EXPECT_FALSE(dialog->KeySheetOpen());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(world->state, before);
        }
    }
}
// The key sheet and the keys the window takes cannot drift apart: every key
// the window answers, idle, in a match, full screen or watching a replay,
// has a row, and every row's key is answered somewhere.
TEST_F(WindowTest, TheKeySheetListsEveryKeyTheWindowTakes)
{
    // As the game sets it up: saving on demand is the keeper's.
    const TestFolder folder("jaxo-key-sheet-test");
    CReplayKeeper keeper(*dialog, CReplayArchive((folder.Path() / "replays").string(), WallClockSeconds));
    std::set<int> taken;
    for (const QShortcut* shortcut : dialog->findChildren<QShortcut*>())
    {
        for (const QKeySequence& sequence : shortcut->keys())
        {
            taken.insert(sequence[0].toCombined());
        }
    }
    // Key events as the window's filters and the window itself see them;
    // taken when something accepted them.
    const auto probe = [&]
    {
        for (const auto& [first, last] : {std::pair{0x20, 0x7e}, std::pair{0x01000000, 0x01000052}})
        {
            for (int key = first; key <= last; ++key)
            {
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                {
                    // They move the focus between the controls, as in any window.
                    continue;
                }
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(dialog.get(), &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(dialog.get(), &release);
                if (press.isAccepted())
                {
                    taken.insert(key);
                }
            }
            Tick();
        }
    };
    probe();
    ClickButton(IdStartReset);
    probe();
    // The match so far is the replay watched below.
    MatchRecord record;
    ASSERT_TRUE(dialog->recorder.CurrentOrLast(record));
    ClickButton(IdStartReset);
    Tick(3);
    {
        CReplayWindow replay(*dialog, *world, record, [] { return std::int64_t{0}; });
        replay.SetLeave([] {});
        Tick();
        probe();
    }
    std::set<int> listed;
    for (const KeyRow& row : KeyRows())
    {
        for (const QKeyCombination code : row.codes)
        {
            listed.insert(code.toCombined());
        }
    }
    for (const int key : taken)
    {
        EXPECT_TRUE(listed.count(key)) << QKeySequence(key).toString().toStdString() << " has no row";
    }
    for (const int key : listed)
    {
        EXPECT_TRUE(taken.count(key)) << QKeySequence(key).toString().toStdString() << " is taken nowhere";
    }
}

// The window cannot be made smaller than its smallest size, and there both
// views stay usable (the level view at least half as wide as the smallest
// window) with every control whole and clear of the others.
TEST_F(WindowTest, BelowItsSmallestSizeTheWindowStaysUsable)
{
    const QSize smallest = dialog->minimumSize();
    const QSize asked[] = {{640, 400}, {100, 100}, {smallest.width() - 1, 2000}, {2000, smallest.height() - 1}};
    for (const QSize& size : asked)
    {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        dialog->resize(size);
        const QSize expected = size.expandedTo(smallest);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->size() == expected; }, 2000))
            << dialog->width() << "x" << dialog->height();
        Tick();
        for (const QWidget* view : {static_cast<QWidget*>(&dialog->editorHandler.viewWindow),
                                    static_cast<QWidget*>(&dialog->worldHandler.viewWindow)})
        {
            EXPECT_FALSE(view->geometry().isEmpty());
            EXPECT_FALSE(view->visibleRegion().isEmpty());
        }
        EXPECT_GE(2 * dialog->worldHandler.viewWindow.width(), smallest.width());
        ExpectAllInsideAndApart();
    }
}
} // namespace
