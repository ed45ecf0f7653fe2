/*
 * Sends key events to a line edit and checks what a CKeyboardInput, opened on the window around
 * it, reports. Events and reads are separate steps: a test sends presses and releases, then calls
 * Read, and only then looks at keyState or IsDown. The cases therefore turn on what happened
 * between two reads, not just on the last event.
 */
#include "AppTestSupport.h"
#include "CKeyboardInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
bool AllUp(const CKeyboardInput& keyboard)
{
    return std::all_of(keyboard.keyState.begin(), keyboard.keyState.end(),
                       [](std::uint8_t key) { return key == 0; });
}

void SendKey(QWidget* target, QEvent::Type type, Qt::Key key, bool autoRepeat)
{
    // sendEvent delivers before it returns, so the event can live on the stack and its effect is
    // complete when the next line runs.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

class KeyboardInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        window.resize(200, 100);
        edit = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        // Activation arrives through the event loop, and the edit gets the focus only in an active
        // window. A failure here also skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    // Declared after window, so it is destroyed first, while the window it was opened on still
    // exists.
    CKeyboardInput keyboard;
};

TEST_F(KeyboardInputTest, ReadsEveryKeyUpUntilOpened)
{
    SendKey(edit, QEvent::KeyPress, Qt::Key_Left, false);
    EXPECT_FALSE(keyboard.Read());
    EXPECT_TRUE(AllUp(keyboard));
}

TEST_F(KeyboardInputTest, FollowsPressesAndReleasesButNotTheRepeats)
{
    ASSERT_TRUE(keyboard.Open(&window));
    const struct
    {
        Qt::Key qt;
        GameKey game;
    } keys[] = {{Qt::Key_Left, KeyLeft},        {Qt::Key_Right, KeyRight}, {Qt::Key_Up, KeyUp},
                {Qt::Key_Down, KeyDown},        {Qt::Key_Space, KeySpace}, {Qt::Key_Return, KeyReturn},
                {Qt::Key_Enter, KeyNumpadEnter}};
    for (const auto& key : keys)
    {
        SendKey(edit, QEvent::KeyPress, key.qt, false);
        ASSERT_TRUE(keyboard.Read());
        // Compared with the exact value, so a further bit set in the entry would fail too.
        EXPECT_EQ(keyboard.keyState[key.game], KeyDownBit) << key.game;
        // A held key repeats as release and press pairs.
        SendKey(edit, QEvent::KeyRelease, key.qt, true);
        SendKey(edit, QEvent::KeyPress, key.qt, true);
        keyboard.Read();
        EXPECT_TRUE(keyboard.IsDown(key.game)) << key.game;
        // Without the repeat flag this is the real release, and it leaves every key up for the
        // next round.
        SendKey(edit, QEvent::KeyRelease, key.qt, false);
        keyboard.Read();
        EXPECT_TRUE(AllUp(keyboard)) << key.game;
    }
    // Other keys are not the game's and reach the control.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), "a");
    keyboard.Read();
    EXPECT_TRUE(AllUp(keyboard));
}

// Each case: the events between two reads, then what the next two reads find.
TEST_F(KeyboardInputTest, ATapBetweenTwoReadsIsDownForTheNextRead)
{
    ASSERT_TRUE(keyboard.Open(&window));
    enum Step
    {
        Press,
        Release,
        Read,
        Deactivate,
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        // What the first read after the steps finds, then the second. Press, Release gives true,
        // then false: the tap is held over for one read. With a Read between the two, the press
        // has already been reported, so both are false.
        bool first;
        bool second;
    } cases[] = {
        {"tap", {Press, Release}, true, false},
        {"tap, then held", {Press, Release, Press}, true, true},
        {"held, let go and pressed again", {Press, Read, Release, Press}, true, true},
        {"held, let go", {Press, Read, Release}, false, false},
        {"tap, then the window loses the focus", {Press, Release, Deactivate}, false, false},
    };
    for (const auto& c : cases)
    {
        for (Step step : c.steps)
        {
            switch (step)
            {
            case Press:
            case Release:
                SendKey(edit, step == Press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, false);
                break;
            case Read:
                keyboard.Read();
                break;
            case Deactivate:
            {
                // Goes to the window, not the edit, and drops the tap still waiting to be read.
                QEvent deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(&window, &deactivate);
                break;
            }
            }
        }
        keyboard.Read();
        EXPECT_EQ(keyboard.IsDown(KeySpace), c.first) << c.name;
        keyboard.Read();
        EXPECT_EQ(keyboard.IsDown(KeySpace), c.second) << c.name;
        // Two cases end with the key held; this release and read bring it up before the next case.
        SendKey(edit, QEvent::KeyRelease, Qt::Key_Space, false);
        keyboard.Read();
    }
}
} // namespace
