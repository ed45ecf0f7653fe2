/*
 * Drives a view window through the window system and checks what reaches its handler and the
 * screen. The fixture builds a parent with a placeholder control, the view takes that control's
 * place, and a recording handler writes each attach, detach, draw and mouse call as text into one
 * log that the tests compare whole. Error messages are caught in a second list instead of being
 * shown. Most tests first call Host(), which empties the log so that only the calls under test
 * remain; the last one compares grabbed screen pixels with the frames handed over.
 */
#include "AppTestSupport.h"
#include "HZRMFC_UIWindow.h"
#include "HZR_IWindowHandler.h"
#include "MessageBox.h"
#include "RasterSurface.h"
#include "WindowRef.h"

#include <QGroupBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Notes every call; attaching fails when told to.
class RecordingHandler : public HZR_IWindowHandler
{
public:
    // The log is held by reference, so two handlers given the same one leave their calls in a
    // single order, as the attach test needs.
    RecordingHandler(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}

    bool IsReady() const override { return true; }
    bool AttachToWindow(const WindowRef& window) override
    {
        // Noted before the outcome is known, so a refused attach still shows in the log.
        log.push_back(name + " attach");
        return window.IsAlive() && !failAttach;
    }
    void DetachFromWindow() override { log.push_back(name + " detach"); }
    void BeginDraw() override {}
    void EndDraw() override {}
    void DrawView() override { log.push_back(name + " draw"); }
    void OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y) override
    {
        // Gives entries such as "A down 2 5,7": handler, direction, flags, then the position
        // within the view.
        log.push_back(name + (down ? " down " : " up ") + std::to_string(flags) + " " + std::to_string(x) +
                      "," + std::to_string(y));
    }
    void OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y) override
    {
        log.push_back(name + " move " + std::to_string(flags) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }

    bool failAttach = false;

private:
    std::vector<std::string>& log;
    std::string name;
};

// A dialog-like parent with one placeholder, id 1000, at (20, 30) 200 x 100.
class UIWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        // Kept as "caption: text", so a test can check both in one comparison.
        SetMessageBoxHandler([this](const std::wstring& text, const std::wstring& caption)
                             { messages.push_back(caption + L": " + text); });
        parent.resize(300, 200);
        auto* placeholder = new QGroupBox(QStringLiteral("Static"), &parent);
        placeholder->setGeometry(20, 30, 200, 100);
        // The id travels as a widget property; ReplaceDialogControl is asked for this number, and
        // the view carries it afterwards.
        placeholder->setProperty(HZRMFC_UIWindow::controlIdProperty, 1000);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // The handler set in SetUp captures this fixture, so it must be gone before the fixture is.
    void TearDown() override { SetMessageBoxHandler({}); }

    // Through the window system, as a real mouse would (with the capture).
    QWindow* Window() { return parent.windowHandle(); }
    // Events go to the parent's window, so the placeholder's corner is added: view point 5,7 is
    // 25,37 in the parent.
    static QPoint InView(int x, int y) { return QPoint(20 + x, 30 + y); }

    // The log without moves: the window system moves the pointer to each
    // event's place first.
    std::vector<std::string> Buttons() const
    {
        std::vector<std::string> buttons;
        for (const std::string& entry : log)
        {
            if (entry.find(" move ") == std::string::npos)
            {
                buttons.push_back(entry);
            }
        }
        return buttons;
    }

    // The window in the placeholder's place, hosting handler a.
    void Host()
    {
        ASSERT_TRUE(window.ReplaceDialogControl(&parent, 1000));
        ASSERT_TRUE(window.AttachViewport(&a));
        // Drops the "A attach" entry, so that tests can compare the log from an empty start.
        log.clear();
    }

    std::vector<std::wstring> messages;
    // Declared before the handler, which keeps a reference to it and so must be destroyed first.
    std::vector<std::string> log;
    // The application before the first widget, also when this test runs alone.
    bool applied = (EnsureApplication(), true);
    QWidget parent;
    // Gone before its parent.
    HZRMFC_UIWindow window{true};
    RecordingHandler a{log, "A"};
};

TEST_F(UIWindowTest, TakesThePlaceholdersPlaceAndId)
{
    // An unknown id is refused without a message, and the placeholder stays where it was.
    EXPECT_FALSE(window.ReplaceDialogControl(&parent, 1234));
    EXPECT_EQ(parent.findChildren<QGroupBox*>().size(), 1);
    EXPECT_TRUE(messages.empty());

    ASSERT_TRUE(window.ReplaceDialogControl(&parent, 1000));
    EXPECT_TRUE(parent.findChildren<QGroupBox*>().isEmpty());
    EXPECT_EQ(window.parentWidget(), &parent);
    EXPECT_EQ(window.geometry(), QRect(20, 30, 200, 100));
    EXPECT_EQ(window.property(HZRMFC_UIWindow::controlIdProperty).toInt(), 1000);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(UIWindowTest, PaintsThePlaceholderTextWithoutAHandlerAndIgnoresTheMouse)
{
    ASSERT_TRUE(window.ReplaceDialogControl(&parent, 1000));
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::white));
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
    {
        // Counts dark pixels along the middle row, where the text must cross the white background;
        // the exact glyphs depend on the font and are not checked.
        dark += qGray(image.pixel(x, image.height() / 2)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 0) << "no text across the middle";
    // With no handler to receive it, the click only has to pass without a crash.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InView(5, 5));
}

TEST_F(UIWindowTest, AttachingDetachesThePreviousHandlerFirst)
{
    RecordingHandler b(log, "B");
    ASSERT_TRUE(window.ReplaceDialogControl(&parent, 1000));
    ASSERT_TRUE(window.AttachViewport(&a));
    // Attaching the handler that is already there succeeds without a second attach or a detach.
    EXPECT_TRUE(window.AttachViewport(&a));
    EXPECT_EQ(log, (std::vector<std::string>{"A attach"}));

    b.failAttach = true;
    // A is let go before B is tried, so B's refusal leaves the window with no handler at all
    // rather than with A back.
    EXPECT_FALSE(window.AttachViewport(&b));
    EXPECT_EQ(log, (std::vector<std::string>{"A attach", "A detach", "B attach"}));
    EXPECT_EQ(window.GetHandler(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"HZRMFC_UIWindow::AttachViewport: Error attaching viewport to window!");
}

TEST_F(UIWindowTest, AHandlerGivenBeforeTheWindowExistsIsOnlyStored)
{
    // There is no window to attach to yet, so the handler gets no call although the result is
    // true.
    EXPECT_TRUE(window.AttachViewport(&a));
    EXPECT_EQ(window.GetHandler(), &a);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIWindowTest, MouseButtonsCarryTheirFlagsAndTheReleasedOne)
{
    Host();

    QTest::mousePress(Window(), Qt::RightButton, {}, InView(5, 7));
    QTest::mouseRelease(Window(), Qt::RightButton, {}, InView(5, 7));
    QTest::mousePress(Window(), Qt::RightButton, Qt::ShiftModifier, InView(5, 7));
    QTest::mousePress(Window(), Qt::LeftButton, Qt::ShiftModifier, InView(6, 7));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, InView(6, 7));
    QTest::mouseRelease(Window(), Qt::RightButton, {}, InView(6, 7));
    // Left counts 1, right 2 and Shift 4: right with Shift gives 6, and left on top gives 7. A
    // release still includes its own button, so letting go of left while right is held gives 3,
    // not 2.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"A down 2 5,7", "A up 2 5,7", "A down 6 5,7",
                                                   "A down 7 6,7", "A up 3 6,7", "A up 2 6,7"}));
}

TEST_F(UIWindowTest, MovesKeepArrivingOutsideWhileAButtonIsHeld)
{
    Host();

    QTest::mousePress(Window(), Qt::LeftButton, {}, InView(10, 10));
    log.clear();
    // View point 300,200 is 320,230 in the parent, which is only 300 x 200.
    QTest::mouseMove(Window(), InView(300, 200));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, InView(300, 200));
    // Outside the view and the parent window alike.
    EXPECT_EQ(log, (std::vector<std::string>{"A move 1 300,200", "A up 1 300,200"}));
}

TEST_F(UIWindowTest, TheSecondPressOfADoubleClickIsNotPassedOn)
{
    Host();

    QTest::mouseDClick(Window(), Qt::LeftButton, {}, InView(3, 4));
    // The double click makes two presses and two releases. Only the second press is held back, so
    // its release arrives with no press before it.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"A down 1 3,4", "A up 1 3,4", "A up 1 3,4"}));
}

TEST_F(UIWindowTest, PaintDrawsOnlyWhenNotSuppressed)
{
    for (bool suppress : {true, false})
    {
        // Each pass needs a fresh placeholder, since the window replacing it removes it.
        auto* placeholder = new QGroupBox(&parent);
        placeholder->setGeometry(20, 30, 200, 100);
        placeholder->setProperty(HZRMFC_UIWindow::controlIdProperty, 2000);
        HZRMFC_UIWindow painted(suppress);
        ASSERT_TRUE(painted.ReplaceDialogControl(&parent, 2000));
        ASSERT_TRUE(painted.AttachViewport(&a));
        log.clear();
        // repaint() paints at once, without waiting for the event loop, so the log can be read on
        // the next line.
        painted.repaint();
        EXPECT_EQ(log.empty(), suppress) << suppress;
    }
}
// What the window system shows is each frame handed over, whole, though only
// the parts that differ from the frame before are painted and sent: a thing
// moving over a kept still picture, one that stops (nothing to send), one
// that comes back where it was, a still picture that scrolls.
TEST_F(UIWindowTest, TheScreenShowsEveryFrameThoughOnlyChangesAreSent)
{
    Host();
    RasterSurface surface(200, 100);
    // Square and scroll positions by frame: it moves in frames 0 to 2, rests at 70 through frame
    // 4, returns to 20 in frame 5, and the background shifts by 3 and then 4 in the last two.
    const std::vector<int> squareAt = {20, 45, 70, 70, 70, 20, 20, 20};
    const std::vector<int> scrolled = {0, 0, 0, 0, 0, 0, 3, 4};
    for (std::size_t frame = 0; frame < squareAt.size(); ++frame)
    {
        SCOPED_TRACE(frame);
        // The scroll offset serves as the still picture's key, so frames 0 to 5 all ask for the
        // same one. The stripes are painted only when it cannot be restored.
        if (!surface.RestoreStill(std::uint64_t(scrolled[frame])))
        {
            QPainter& painter = surface.Painter();
            // One stripe more than the 200 pixels need: scrolled by 4, the last one starts at 196
            // and still covers the right edge.
            for (int x = 0; x < 210; x += 10)
            {
                painter.fillRect(x - scrolled[frame], 0, 10, 100, QColor::fromHsv(x % 360, 200, 150));
            }
            surface.KeepStill();
        }
        const QRect square(squareAt[frame], 40, 18, 12);
        surface.Painter().fillRect(square, Qt::yellow);
        // The square is painted straight through QPainter, so its rectangle is reported
        // separately.
        surface.AddDamage(square);
        surface.EndFrame(true);
        const QImage& shown = surface.Flip();
        window.ShowFrameParts(shown, surface.Changed());
        // Lets the pending paint reach the screen before it is grabbed.
        QCoreApplication::processEvents();
        // Grabs the view's own rectangle out of the parent, in RGB32 because QImage's comparison
        // takes the format into account.
        const QImage screen = window.screen()
                                  ->grabWindow(parent.winId(), 20, 30, 200, 100)
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(screen == shown);
        if (frame == 3)
        {
            // Frame 3 has the square at 70 over the same background as frame 2, so there is
            // nothing to send.
            EXPECT_TRUE(surface.Changed().empty());
        }
    }
}
} // namespace
