/*
 * Plays the dialog as a user would, with real key and mouse events, and checks the widgets and the
 * game world behind them. The tests cover layout, whole turns, pausing, resetting, focus,
 * quitting, a failed initialisation, sound controls and the first frame. Input is sent first and a
 * Tick then lets the game act on it, so many checks depend on where the ticks stand. Some tests
 * write the world's state or countdown directly to reach a situation without playing up to it.
 */
#include "CArm.h"
#include "CDialogLayout.h"
#include "CTickDriver.h"
#include "DialogFixture.h"
#include "GameKey.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HZRMFC_UIWindow.h"
#include "MessageBox.h"
#include "RecordingSoundSystem.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace
{
using DialogTest = DialogFixture;

// Checks a few controls for their exact rectangle, then every direct child for staying inside the
// dialog.
TEST_F(DialogTest, LaysOutTheControlsInDialogUnitsWithNothingClipped)
{
    const CDialogLayout layout(dialog->font());
    EXPECT_EQ(dialog->size(), layout.DialogSize());
    EXPECT_EQ(dialog->windowTitle(), "Jaxo");
    EXPECT_FALSE(dialog->windowIcon().isNull());

    struct Expected
    {
        int id;
        QRect units;
        const char* text;
    };
    const Expected table[] = {
        {IdExit, {387, 205, 74, 16}, "Exit"},
        {IdStartReset, {500, 7, 50, 14}, "Start"},
        {IdPause, {500, 26, 50, 14}, "Pause"},
        {IdModeGroup, {342, 3, 154, 40}, "Game Mode"},
        {IdStatus, {33, 210, 299, 14}, "Select Opponent and Press Start to Begin"},
        {IdWind, {388, 176, 74, 11}, "5.00"},
    };
    for (const Expected& control : table)
    {
        QWidget* widget = dialog->GetControl(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        const QRect& u = control.units;
        // Exact equality, so this table holds only controls whose text does not widen them.
        EXPECT_EQ(widget->geometry(), layout.ToPixels(u.x(), u.y(), u.width(), u.height())) << control.id;
        if (control.text)
        {
            EXPECT_EQ(Text(control.id), control.text) << control.id;
        }
    }

    // The views keep their world rectangles' aspect inside their table rectangles.
    EXPECT_TRUE(layout.ToPixels(3, 5, 330, 200).contains(dialog->GetControl(IdEditorView)->geometry()));
    // Containment and not equality: fitting a fixed aspect into the rectangle can leave a margin.
    EXPECT_TRUE(layout.ToPixels(2, 227, 567, 172).contains(dialog->GetControl(IdWorldView)->geometry()));

    const QRect client = dialog->rect();
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        EXPECT_TRUE(client.contains(child->geometry())) << child->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(child))
        {
            // A label narrower than its size hint would cut off its text.
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog->GetControl(IdModeTwoPlayers))->isChecked());
    EXPECT_TRUE(dialog->GetControl(IdModeSecond)->isVisible());
    EXPECT_TRUE(dialog->GetControl(IdModeSecond)->isEnabled());
    EXPECT_EQ(Text(IdModeSecond), "Player 1 vs Computer");

    // The mode choice: its controls inside the frame and clear of each other
    // and of the buttons beside it.
    const QRect frame = dialog->GetControl(IdModeGroup)->geometry();
    const int inside[] = {IdModeTwoPlayers, IdModeSecond, IdLevel, IdModeNetwork};
    for (int id : inside)
    {
        const QRect at = dialog->GetControl(id)->geometry();
        EXPECT_TRUE(frame.contains(at)) << id;
        for (int other : inside)
        {
            // Each pair is compared, in both orders; a control is let off against itself.
            EXPECT_TRUE(other == id || !at.intersects(dialog->GetControl(other)->geometry())) << id << other;
        }
    }
    for (int id : {IdStartReset, IdPause})
    {
        EXPECT_FALSE(frame.intersects(dialog->GetControl(id)->geometry())) << id;
    }
}

// Whatever the font, each value reads on its caption's line, clear of the
// caption's text, and the values of a group stand in a column.
TEST_F(DialogTest, ValuesSitOnTheirCaptionsLines)
{
    const CDialogLayout layout(dialog->font());
    const auto textLeft = [](const QLabel* label)
    {
        // The contents rectangle leaves out the label's margins, so this is where text can start,
        // not where the widget starts.
        return label->x() + label->contentsRect().left();
    };
    const auto textMiddle = [](const QLabel* label)
    {
        return label->y() + label->contentsRect().center().y();
    };
    // The caption is the nearest label without an id to the value's left on its row.
    const auto captionOf = [this](const QLabel* value)
    {
        const QLabel* found = nullptr;
        for (QLabel* label : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        {
            // Two labels share a row when their vertical spans overlap. In dialog units a value
            // spanning 73 to 84 meets the caption spanning 75 to 83, but not the one that starts
            // at 87.
            const bool row =
                label->y() < value->geometry().bottom() && value->y() < label->geometry().bottom();
            // Of the captions to the left the rightmost wins. For the value at x 460 both "Player
            // 1" labels, at 348 and 430, are on the row, and the one at 430 is taken. Requiring
            // IdNone keeps the health value between them out.
            if (label->property(HZRMFC_UIWindow::controlIdProperty).toInt() == IdNone && row &&
                label->x() < value->x() && (!found || label->x() > found->x()))
            {
                found = label;
            }
        }
        return found;
    };

    for (int id : {IdHealthOne, IdHealthTwo, IdBananasOne, IdBananasTwo, IdWind})
    {
        const auto* value = qobject_cast<QLabel*>(dialog->GetControl(id));
        ASSERT_NE(value, nullptr) << id;
        const QLabel* caption = captionOf(value);
        ASSERT_NE(caption, nullptr) << id;
        // One pixel of difference is allowed, as halving odd and even heights rounds differently.
        EXPECT_LE(std::abs(textMiddle(value) - textMiddle(caption)), 1) << id;
        // The caption's end is measured from its text, as the widget may be wider. Trimming
        // matters for "Player 2 ", whose trailing blank would count as width.
        const int captionEnd =
            caption->x() + caption->fontMetrics().horizontalAdvance(caption->text().trimmed());
        EXPECT_GE(textLeft(value) - captionEnd, layout.BaseWidth()) << id;
    }
    const auto left = [&](int id)
    {
        return textLeft(qobject_cast<QLabel*>(dialog->GetControl(id)));
    };
    EXPECT_EQ(left(IdHealthOne), left(IdHealthTwo));
    EXPECT_EQ(left(IdBananasOne), left(IdBananasTwo));
}

// The same button starts and resets, so its text has to follow the state. The second click asks a
// question, which the fixture answers with yes.
TEST_F(DialogTest, StartHidesTheModeChoiceAndResetBringsItBack)
{
    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::TurnStart);
    EXPECT_EQ(Text(IdStartReset), "Reset");
    for (int id : {IdModeGroup, IdModeTwoPlayers, IdModeSecond, IdLevel})
    {
        EXPECT_FALSE(dialog->GetControl(id)->isVisible()) << id;
    }

    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_EQ(Text(IdStartReset), "Start");
    for (int id : {IdModeGroup, IdModeTwoPlayers, IdModeSecond, IdLevel})
    {
        EXPECT_TRUE(dialog->GetControl(id)->isVisible()) << id;
    }
    EXPECT_TRUE(dialog->GetControl(IdModeSecond)->isEnabled());
    EXPECT_EQ(Status(), "Select Opponent and Press Start to Begin");
}

// One turn from the first key to the next player, through real key and
// mouse events.
TEST_F(DialogTest, PlaysATurnFromWalkToThrow)
{
    ClickButton(IdStartReset);
    const float startX = world->hero1->GetTransform().GetTranslation().x;

    PressKey(Qt::Key_Left);
    Tick();
    EXPECT_EQ(world->state, GameState::Moving);
    // Exactly one text: holding the key must not add another countdown.
    EXPECT_EQ(CountTexts(L"Movement Time Remaining:"), 1);
    EXPECT_EQ(Status(), "Left Arrow Pressed!");
    Tick(5);
    EXPECT_TRUE(dialog->input.leftHeld);
    EXPECT_LT(world->hero1->GetTransform().GetTranslation().x, startX);
    ReleaseKey(Qt::Key_Left);
    Tick();
    EXPECT_FALSE(dialog->input.leftHeld);

    // The countdown runs four seconds of the stepped clock.
    ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Aiming; }, 220));

    // Four presses load three bananas: the bunch stops at 3, and the count falls from 17 to 14 and
    // no further.
    for (int press = 0; press < 4; ++press)
    {
        PressKey(Qt::Key_Space);
        Tick();
        ReleaseKey(Qt::Key_Space);
        Tick();
    }
    ASSERT_NE(world->banana, nullptr);
    EXPECT_EQ(world->banana->bunchSize, 3);
    EXPECT_EQ(Text(IdBananasOne), "14");
    EXPECT_EQ(Text(IdBananasTwo), "17");
    EXPECT_EQ(Status(), "Space Bar Pressed!");

    // Aim down and to the left, so the bunch soon leaves the world.
    HZRMFC_UIWindow& view = dialog->editorHandler.viewWindow;
    const Vec3 hand = world->hero1->GetHandWorldPosition();
    // Both points lie on one line from the hand, at distances 5 and 10, so the drag changes the
    // length of the aim and not its direction.
    const QPoint press = PixelOf(dialog->editorHandler, hand.x - 4.0f, hand.y - 3.0f);
    const QPoint release = PixelOf(dialog->editorHandler, hand.x - 8.0f, hand.y - 6.0f);
    // Sent to the view itself, so the coordinates in the status text are the view's own pixels.
    QTest::mousePress(&view, Qt::LeftButton, {}, press);
    EXPECT_EQ(Status(), QString("Editor: Left Mouse down at(%1, %2)").arg(press.x()).arg(press.y()));
    EXPECT_TRUE(world->aimMarker.IsVisible());
    QTest::mouseMove(&view, release);
    EXPECT_TRUE(Status().startsWith("Editor: Left Mouse drag to("));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, release);
    EXPECT_FALSE(world->aimMarker.IsVisible());
    EXPECT_TRUE(world->throwing);

    Tick(3);
    // The throwing arm must have turned before the bunch leaves the hand.
    EXPECT_NE(world->hero1->rightArm->GetTransform().GetRotation(), 0.0f);
    ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Flying; }, 200));
    // Up to 10 seconds for the bunch to leave the world and the turn to pass.
    ASSERT_TRUE(TickUntil([this] { return world->state == GameState::TurnStart; }, 400));
    EXPECT_FALSE(world->playerOneTurn);
    EXPECT_EQ(CountTexts(L"Player #2's Turn"), 1);
    EXPECT_EQ(Text(IdBananasOne), "14");

    Tick();
    const std::filesystem::path shot = std::filesystem::path(pictures.Previous()) / "app-dialog.png";
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(shot.string())));
}

// A key that is down when aiming begins still loads one banana, and holding it longer loads no
// more.
TEST_F(DialogTest, SpaceLoadsOnceAPressAndHeldThroughTheStartOfAiming)
{
    ClickButton(IdStartReset);
    world->state = GameState::Moving;
    // Less than the 0.025 seconds of one tick, so the move is over almost at once.
    world->countdown = 0.01f;
    PressKey(Qt::Key_Space);
    ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Aiming; }, 5));
    // TickUntil stops on the tick that enters Aiming, when nothing is loaded yet; the load comes
    // in the ticks that follow.
    EXPECT_EQ(world->banana, nullptr);
    Tick(5);
    ASSERT_NE(world->banana, nullptr);
    EXPECT_EQ(world->banana->bunchSize, 1);
    // One of 17 is gone although the key was never released.
    EXPECT_EQ(world->hero1->bananas, 16);
}

// Taps shorter than a tick, each between two ticks: none is lost.
TEST_F(DialogTest, QuickTapsBetweenTicksAllCount)
{
    StartAiming();
    for (int tap = 0; tap < 5; ++tap)
    {
        // Press and release reach the dialog with no tick between them, so looking only at the
        // key's state on a tick would miss the tap.
        PressKey(Qt::Key_Space);
        ReleaseKey(Qt::Key_Space);
        Tick(2);
    }
    ASSERT_NE(world->banana, nullptr);
    // Five taps, but a bunch holds no more than 3.
    EXPECT_EQ(world->banana->bunchSize, 3);
    EXPECT_EQ(Text(IdBananasOne), "14");
    EXPECT_EQ(Text(IdBananasTwo), "17");
}

// Yellow pixels around the middle of a view's last frame.
int CountPausedPixels(const CAppHandlerBase& view)
{
    const QImage frame = view.viewWindow.LastShownFrame().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = frame.height() / 2 - 20; y < frame.height() / 2 + 20; ++y)
    {
        for (int x = frame.width() / 2 - 80; x < frame.width() / 2 + 80; ++x)
        {
            const QRgb p = frame.pixel(x, y);
            // Strong red and green with little blue counts as yellow; the margins let through the
            // softer shades at the edges of letters.
            count += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) < 60 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(DialogTest, PauseAndStartStayInStep)
{
    ClickButton(IdPause);
    EXPECT_EQ(world->state, GameState::Paused);
    // The state to go back to is kept aside while the game is paused, and the second click
    // restores it.
    EXPECT_EQ(world->savedState, GameState::Idle);
    EXPECT_EQ(Text(IdPause), "UnPause");
    EXPECT_EQ(Text(IdStartReset), "Start");
    ClickButton(IdPause);
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_EQ(Text(IdPause), "Pause");

    // Start while paused in Idle starts the match, unpaused.
    ClickButton(IdPause);
    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::TurnStart);
    EXPECT_EQ(Text(IdPause), "Pause");
    EXPECT_EQ(Text(IdStartReset), "Reset");
    EXPECT_FALSE(dialog->GetControl(IdModeGroup)->isVisible());

    // While paused both views say so.
    Tick();
    // No yellow before the pause, so what is counted afterwards in this view comes from the pause.
    EXPECT_EQ(CountPausedPixels(dialog->editorHandler), 0);
    ClickButton(IdPause);
    Tick();
    EXPECT_GT(CountPausedPixels(dialog->editorHandler), 50);
    EXPECT_GT(CountPausedPixels(dialog->worldHandler), 50);

    // Reset while paused leaves the game unpaused.
    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_EQ(Text(IdPause), "Pause");
    EXPECT_EQ(Text(IdStartReset), "Start");
    // Pausing must work again after the reset, which shows that button and state did not drift
    // apart.
    ClickButton(IdPause);
    EXPECT_EQ(world->state, GameState::Paused);
    EXPECT_EQ(Text(IdPause), "UnPause");
}

// A reset in mid-flight has to remove the bunch, give the turn back to player one and leave the
// title as the only text.
TEST_F(DialogTest, ResetInFlightClearsTheBunchAndTheTexts)
{
    StartAiming();
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    // Straight up: a long flight.
    const Vec3 hand = world->hero1->GetHandWorldPosition();
    HZRMFC_UIWindow& view = dialog->editorHandler.viewWindow;
    const QPoint up = PixelOf(dialog->editorHandler, hand.x, hand.y + 8.0f);
    QTest::mousePress(&view, Qt::LeftButton, {}, up);
    // Released where it was pressed: a throw needs no drag.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, up);
    ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Flying; }, 200));
    Tick(2);

    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_EQ(world->banana, nullptr);
    EXPECT_TRUE(world->playerOneTurn);
    EXPECT_EQ(Text(IdStartReset), "Start");
    ASSERT_EQ(world->texts.Count(), 1);
    EXPECT_EQ(CountTexts(L"Tamblewick - Vexlor"), 1);
    Tick();
    // The label is read after a tick, since that is when it takes up the restored count of 17.
    EXPECT_EQ(Text(IdBananasOne), "17");
}

TEST_F(DialogTest, FocusLossReleasesHeldKeys)
{
    ClickButton(IdStartReset);
    PressKey(Qt::Key_Left);
    Tick();
    ASSERT_TRUE(dialog->input.leftHeld);

    // A second window takes the activation while the key is still down, so the dialog never
    // receives the release.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Tick();
    // Both the held direction and the keyboard's own record must be cleared, or the hero would go
    // on walking.
    EXPECT_FALSE(dialog->input.leftHeld);
    EXPECT_FALSE(dialog->keyboard.IsDown(KeyLeft));

    // The release happened elsewhere; back in the dialog the key is up.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Tick();
    EXPECT_FALSE(dialog->keyboard.IsDown(KeyLeft));
    EXPECT_FALSE(dialog->input.leftHeld);
}

TEST_F(DialogTest, GameKeysNeverPressAFocusedButtonOrMoveTheChoice)
{
    auto* pause = qobject_cast<QPushButton*>(dialog->GetControl(IdPause));
    pause->setFocus();
    // Space on a focused button is a click in Qt, which would pause the game here.
    QTest::keyClick(pause, Qt::Key_Space);
    EXPECT_EQ(Text(IdPause), "Pause");
    EXPECT_EQ(world->state, GameState::Idle);

    auto* mode = qobject_cast<QRadioButton*>(dialog->GetControl(IdModeTwoPlayers));
    mode->setFocus();
    // Arrow keys on a focused radio button normally move the choice to its neighbour.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left})
    {
        QTest::keyClick(mode, key);
    }
    EXPECT_TRUE(mode->hasFocus());
    EXPECT_TRUE(mode->isChecked());

    auto* level = qobject_cast<QComboBox*>(dialog->GetControl(IdLevel));
    // Enabled by hand, because a disabled combo box ignores keys and the check would then prove
    // nothing.
    level->setEnabled(true);
    level->setFocus();
    const int chosen = level->currentIndex();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space})
    {
        QTest::keyClick(level, key);
    }
    EXPECT_EQ(level->currentIndex(), chosen);
    // Space can also open the list of a combo box, so an unchanged index alone is not enough.
    EXPECT_FALSE(level->view()->isVisible());

    // The keys still reach the game from a focused button.
    StartAiming();
    // Set after StartAiming, whose click on Start may move the focus.
    pause->setFocus();
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    EXPECT_NE(world->banana, nullptr);
    EXPECT_EQ(Text(IdPause), "Pause");
}

// Return (or the keypad's Enter) ends the move, once per press, and never
// presses the focused button, as a dialog's default button would be.
TEST_F(DialogTest, EnterSkipsTheMoveAndPressesNoButton)
{
    auto* start = qobject_cast<QPushButton*>(dialog->GetControl(IdStartReset));
    ClickButton(IdStartReset);
    start->setFocus();
    PressKey(Qt::Key_Return);
    Tick();
    EXPECT_EQ(world->state, GameState::Aiming);
    // Had Enter pressed the focused button, the match would be reset and the button would read
    // "Start".
    EXPECT_EQ(Text(IdStartReset), "Reset");
    // Still held at the next turn's start: no second skip.
    world->NextTurn();
    Tick(3);
    EXPECT_EQ(world->state, GameState::TurnStart);
    ReleaseKey(Qt::Key_Return);

    PressKey(Qt::Key_Left);
    // Ten ticks are a quarter of a second, well inside the four-second countdown, so the move is
    // still running when Enter comes.
    Tick(10);
    ReleaseKey(Qt::Key_Left);
    ASSERT_EQ(world->state, GameState::Moving);
    PressKey(Qt::Key_Enter);
    // Released before the tick: a quick tap of Enter must count as well.
    ReleaseKey(Qt::Key_Enter);
    Tick();
    EXPECT_EQ(world->state, GameState::Aiming);
    EXPECT_TRUE(world->MatchRunning());
}

// Takes the arrow keys through three states: ignored in Idle, walking during the move, and
// steering the bunch in flight.
TEST_F(DialogTest, KeysActInTheirStatesOnly)
{
    // Idle: arrows do nothing.
    PressKey(Qt::Key_Right);
    Tick();
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_FALSE(dialog->input.rightHeld);
    ReleaseKey(Qt::Key_Right);

    // Both arrows on the first tick: one countdown, walked both ways.
    ClickButton(IdStartReset);
    // Both keys go down before the tick, so they compete to start the same countdown. The status
    // names the right arrow, whose press is handled last.
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Right);
    Tick();
    EXPECT_EQ(world->state, GameState::Moving);
    EXPECT_EQ(CountTexts(L"Movement Time Remaining:"), 1);
    EXPECT_TRUE(dialog->input.leftHeld && dialog->input.rightHeld);
    EXPECT_EQ(Status(), "Right Arrow Pressed!");
    ReleaseKey(Qt::Key_Left);
    ReleaseKey(Qt::Key_Right);
    Tick();
    EXPECT_FALSE(dialog->input.leftHeld || dialog->input.rightHeld);

    // Steering in flight: both keys cancel out, one alone moves 0.4.
    StartAiming();
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    ASSERT_NE(world->banana, nullptr);
    world->state = GameState::Flying;
    // The throw is skipped and the bunch sent upwards, so it is still in flight for both steering
    // ticks.
    world->banana->SetVelocity(1.0f, 50.0f, 0.0f);
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Right);
    Tick();
    ASSERT_NE(world->banana, nullptr);
    EXPECT_FLOAT_EQ(world->banana->GetVelocity().x, 1.0f);
    ReleaseKey(Qt::Key_Right);
    Tick();
    ASSERT_NE(world->banana, nullptr);
    // With left alone the sideways speed goes from 1.0 to 0.6 in one tick.
    EXPECT_FLOAT_EQ(world->banana->GetVelocity().x, 0.6f);
    ReleaseKey(Qt::Key_Left);
}

// Exit and the close box quit at once between matches; during one they
// ask once, and the match waits while the question is open.
TEST_F(DialogTest, QuittingAsksOnceDuringAMatch)
{
    // Both ways of quitting run through the same cases, ten rounds on one dialog.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Exit",
         [this]
         {
             ClickButton(IdExit);
         }},
        {"close box",
         [this]
         {
             dialog->close();
         }},
    };
    const struct
    {
        const char* name;
        GameState state;
        GameState savedState;
        bool answer;
        bool asks;
    } cases[] = {
        {"idle", GameState::Idle, GameState::Idle, false, false},
        {"over", GameState::GameOver, GameState::Idle, false, false},
        {"moving, no", GameState::Moving, GameState::Idle, false, true},
        {"moving, yes", GameState::Moving, GameState::Idle, true, true},
        {"paused, no", GameState::Paused, GameState::Flying, false, true},
    };
    for (const auto& [way, quit] : ways)
    {
        for (const auto& c : cases)
        {
            const std::string name = std::string(way) + ", " + c.name;
            // A round that closed the dialog leaves it hidden, so the next one has to show it and
            // wait for activation again.
            if (!dialog->isVisible())
            {
                dialog->show();
                dialog->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << name;
            }
            world->state = c.state;
            world->savedState = c.savedState;
            world->countdown = 3.0f;
            Tick();
            // Read after the tick, so it is the value that must stand still while the question is
            // open.
            const float countdown = world->countdown;
            int asked = 0;
            SetQuestionHandler(
                [&](const std::wstring&, const std::wstring& caption)
                {
                    ++asked;
                    EXPECT_EQ(caption, L"Jaxo");
                    EXPECT_EQ(world->state, GameState::Paused) << name;
                    EXPECT_EQ(Text(IdPause), "UnPause") << name;
                    // Ten ticks would take a quarter of a second off a running countdown.
                    Tick(10);
                    EXPECT_EQ(world->countdown, countdown) << name;
                    // Asked again while open: the open question answers.
                    dialog->close();
                    return c.answer;
                });
            quit();
            // The dialog goes when nothing was asked or the answer was yes.
            const bool closes = !c.asks || c.answer;
            EXPECT_EQ(asked, c.asks ? 1 : 0) << name;
            EXPECT_EQ(dialog->isVisible(), !closes) << name;
            if (closes)
            {
                EXPECT_EQ(dialog->result(), QDialog::Rejected) << name;
            }
            else
            {
                // After a no the game returns to the state it had. A match that was already paused
                // stays paused, and its button still reads "UnPause".
                EXPECT_EQ(world->state, c.state) << name;
                EXPECT_EQ(Text(IdPause), c.state == GameState::Paused ? "UnPause" : "Pause") << name;
            }
        }
    }
}

// A replay playing a match is left at once, its world untouched.
TEST_F(DialogTest, QuittingAReplayDoesNotAsk)
{
    struct Replay : CTickDriver
    {
        // The replay does nothing on a tick; its presence alone is what the dialog has to notice.
        void PlayTick() override {}
    } replay;
    dialog->SetTickDriver(&replay);
    world->state = GameState::Flying;
    dialog->close();
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(world->state, GameState::Flying);
    // The replay is a local object and the dialog outlives it, so the pointer is taken back before
    // the scope ends.
    dialog->SetTickDriver(nullptr);
}

// The real question: Enter confirms, Esc cancels.
TEST_F(DialogTest, TheQuitQuestionTakesEnterAndEsc)
{
    // With no handler set the real message box opens, and AnswerRealQuestion presses the key in
    // it.
    SetQuestionHandler({});
    ClickButton(IdStartReset);
    // Escape comes first, as it leaves the dialog open for the second round; Return then closes
    // it.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return})
    {
        EXPECT_TRUE(AnswerRealQuestion(key, [this] { dialog->close(); })) << key;
        EXPECT_EQ(dialog->isVisible(), key == Qt::Key_Escape) << key;
    }
}

TEST_F(DialogTest, AFailedInitialisationLeavesTheButtonsWorking)
{
    // A second dialog over the fixture's world, so that the fixture's own dialog is not harmed.
    CJaxoDlg broken(*world);
    // With the editor view gone the initialisation has to fail.
    delete broken.GetControl(IdEditorView);
    EXPECT_FALSE(broken.OnInitDialog());
    EXPECT_FALSE(broken.TickTimer().isActive());
    // The failure is reported through the return value and not by a message box.
    EXPECT_TRUE(messages.empty());
    broken.show();
    // No tick runs in this dialog, so its buttons have to work from the click alone.
    QTest::mouseClick(qobject_cast<QPushButton*>(broken.GetControl(IdStartReset)), Qt::LeftButton);
    EXPECT_EQ(broken.GetControlText(IdStartReset), "Reset");
    // A match is under way: Exit asks first.
    quitAnswer = true;
    QTest::mouseClick(qobject_cast<QPushButton*>(broken.GetControl(IdExit)), Qt::LeftButton);
    // One question in all: Start asked nothing, and Exit asked once.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(broken.isVisible());
}
} // namespace

namespace
{
// The sliders set the loudness at once; M (wherever the focus is) and the
// box mute without losing it.
TEST_F(DialogTest, SoundControlsSetTheVolumesAndMMutes)
{
    auto* music = qobject_cast<QSlider*>(dialog->GetControl(IdMusicVolume));
    auto* effects = qobject_cast<QSlider*>(dialog->GetControl(IdEffectsVolume));
    auto* mute = qobject_cast<QCheckBox*>(dialog->GetControl(IdMute));
    ASSERT_TRUE(music && effects && mute);
    EXPECT_EQ(sound->MusicVolume(), 1.0f);
    EXPECT_EQ(sound->EffectsVolume(), 1.0f);

    // The sliders count in percent, so 50 becomes a loudness of 0.5 and 20 becomes 0.2.
    music->setValue(50);
    effects->setValue(20);
    EXPECT_FLOAT_EQ(sound->MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound->EffectsVolume(), 0.2f);

    // Tried from a button and from the status line, a text field that might keep the letter for
    // itself.
    for (int focus : {IdStartReset, IdStatus})
    {
        dialog->GetControl(focus)->setFocus();
        PressKey(Qt::Key_M);
        ReleaseKey(Qt::Key_M);
        EXPECT_TRUE(mute->isChecked()) << focus;
        EXPECT_EQ(sound->MusicVolume(), 0.0f) << focus;
        EXPECT_EQ(sound->EffectsVolume(), 0.0f) << focus;
        EXPECT_TRUE(dialog->Settings().Muted()) << focus;

        // Clicks near the left edge, where the box itself is drawn, as the middle of a wide widget
        // can lie beyond its text.
        QTest::mouseClick(mute, Qt::LeftButton, {}, QPoint(4, mute->height() / 2));
        EXPECT_FALSE(mute->isChecked()) << focus;
        // Both volumes return to their former values, so each round ends as it began, unmuted.
        EXPECT_FLOAT_EQ(sound->MusicVolume(), 0.5f) << focus;
        EXPECT_FLOAT_EQ(sound->EffectsVolume(), 0.2f) << focus;
    }
    // The settings keep the percentages that were chosen, not the zeros heard while muted.
    EXPECT_EQ(dialog->Settings().MusicVolume(), 50);
    EXPECT_EQ(dialog->Settings().EffectsVolume(), 20);
}

// Slow start-up work (the sound device) waits for the first frame, and runs
// once.
TEST_F(DialogTest, TheFirstFrameActionRunsOnceJustAfterTheFirstFrame)
{
    int runs = 0;
    dialog->SetFirstFrameAction([&runs] { ++runs; });
    // Events alone must not start the action while no frame has been shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    Tick();
    ASSERT_FALSE(dialog->editorHandler.viewWindow.LastShownFrame().isNull());
    EXPECT_EQ(runs, 0) << "ran inside the tick, before its paints";
    // The action runs from the event loop after the tick has returned, so events have to be
    // processed before it counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    // Later frames must not run it again.
    Tick(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}
} // namespace
