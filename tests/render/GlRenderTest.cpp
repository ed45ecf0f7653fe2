// The render layer drawn for real: OpenGL windows under a (virtual) display,
// frames read back through the handlers.
#include "FrameSink.h"
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HZRD3D_WindowHandler.h"
#include "MessageBox.h"
#include "RenderDevice.h"
#include "RenderTestSupport.h"
#include "TestImageFiles.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
// A real window that also receives the presented frames. It keeps the last one, so a test can
// check what reached which window.
class SinkWindow : public QWidget, public FrameSink
{
public:
    SinkWindow(int width, int height)
    {
        resize(width, height);
        show();
    }
    void ShowFrame(const QImage& frame) override { shown = frame; }

    QImage shown;
};

// A view that clears to its background and runs the test's drawing.
class TestView : public HZRD3D_WindowHandler
{
public:
    // Bounds symmetric about the origin put world (0, 0) in the middle of the window, at pixel
    // (100, 50) in a 200 x 100 one.
    TestView(SinkWindow& window, float halfWidth, float halfHeight)
    {
        HZR_BoundingBox bounds;
        bounds.SetCorners(-halfWidth, -halfHeight, 0, halfWidth, halfHeight, 0);
        SetWorldBounds(bounds);
        // A constructor has no result to return, so the outcome is kept for the tests to assert.
        attached = AttachToWindow(WindowRef(&window));
    }

    void DrawView() override
    {
        // The views share one device, so each draw sets its own view transform after BeginDraw and
        // before it clears and draws.
        BeginDraw();
        SetViewTransform();
        GetDevice()->Clear(background);
        if (draw)
        {
            draw();
        }
        EndDraw();
    }

    // Draws at once and returns the picture read back. DrawView takes no arguments, so the colour
    // and the drawing are stored and a later DrawView repeats them; what the drawing captures must
    // live as long as that can happen.
    QImage Draw(std::uint32_t clearColour, std::function<void()> drawing)
    {
        background = clearColour;
        draw = std::move(drawing);
        DrawView();
        return GrabFrame();
    }

    bool attached = false;

private:
    std::uint32_t background = 0xFF000000u;
    std::function<void()> draw;
};

// Lives until exit, like the game's helper, so its font and the cached
// textures outlive the application object.
HZRD3D_DrawHelper& Helper()
{
    static HZRD3D_DrawHelper helper;
    return helper;
}

// The sum of three channels, 0 to 765, which is why the limits in the tests are written as 3 times
// a channel value.
int Brightness(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// Compares channel by channel and leaves alpha out, so a frame's alpha never decides a test.
bool Near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The brightest pixel in the 3 x 3 square around (x, y): lines may land a
// pixel off where the rasteriser rounds.
int BrightestAround(const QImage& frame, int x, int y)
{
    int best = 0;
    for (int j = y - 1; j <= y + 1; ++j)
    {
        // The whole square has to lie inside the frame, as QImage::pixel gives no valid colour
        // outside it.
        for (int i = x - 1; i <= x + 1; ++i)
        {
            best = std::max(best, Brightness(frame.pixel(i, j)));
        }
    }
    return best;
}

const HZR_Color white = HZR_Color::FromRGBA(255, 255, 255, 255);
constexpr std::uint32_t black = 0xFF000000u;
} // namespace

class GlRenderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Making a QApplication without a display can end the whole program. Returning early
        // leaves no device, and SetUp then skips each test with this reason.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        {
            unavailable = "no display (run the test under xvfb-run)";
            return;
        }
        // Made before the application object, so both are destroyed after it.
        HZRD3D_GraphicsSystem::GetInstance();
        Helper();
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and not locals of this function.
        static int argc = 1;
        static char name[] = "render_gl_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);

        // The text of a failure report is kept as the reason for skipping; the handler is taken
        // off again once the context has been tried.
        SetMessageBoxHandler(
            [](const std::wstring& text, const std::wstring& caption)
            { unavailable = QString::fromStdWString(caption + L": " + text).toStdString(); });
        // This window is gone when the function ends, while the device stays: the tests attach
        // windows of their own to it.
        SinkWindow focus(10, 10);
        if (!HZRD3D_GraphicsSystem::GetInstance().CreateGraphicsContext(WindowRef(&focus)))
        {
            unavailable += " (no OpenGL 3.3 context could be had)";
        }
        SetMessageBoxHandler({});
    }

    static void TearDownTestSuite()
    {
        // The device goes before the application object, as in the game.
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the window and the view are not made and the test's
        // body does not run.
        if (!HZRD3D_GraphicsSystem::GetInstance().GetDevice())
        {
            GTEST_SKIP() << unavailable;
        }
        // Device states persist: start from the defaults.
        helper.ResetAttributes();
        helper.SetShadeMode(1);
        helper.SetFillMode(2);
        helper.SetDetailLevel(2);
        // One world unit per pixel.
        window = std::make_unique<SinkWindow>(200, 100);
        view = std::make_unique<TestView>(*window, 100, 50);
    }

    static inline QApplication* app = nullptr;
    static inline std::string unavailable;
    HZRD3D_DrawHelper& helper = Helper();
    // Made only when there is a display to make them on.
    std::unique_ptr<SinkWindow> window;
    // Declared after the window so that it is destroyed before it: the view is attached to that
    // window.
    std::unique_ptr<TestView> view;
};

TEST_F(GlRenderTest, SmoothDiscIsLighterAtTheCentreAndFlatDiscIsEven)
{
    ASSERT_TRUE(view->attached);
    const auto disc = [this](int shadeMode)
    {
        return view->Draw(black,
                          [this, shadeMode]
                          {
                              helper.SetFillColor(HZR_Color::FromRGBA(40, 40, 40, 255));
                              helper.SetShadeColor(white);
                              helper.SetShadeMode(shadeMode);
                              helper.DrawCircle(0, 0, 0, 40);
                          });
    };
    const QImage smooth = disc(1);
    ASSERT_EQ(smooth.size(), QSize(200, 100));
    // The centre has the shade colour 255 and the rim the fill colour 40. Pixel 136 is 36 of 40
    // units out, so a linear blend gives 255 - 0.9 * 215, about 62 a channel, between the limits
    // 30 and 80.
    EXPECT_GT(Brightness(smooth.pixel(100, 50)), 3 * 200);
    EXPECT_LT(Brightness(smooth.pixel(136, 50)), 3 * 80);
    EXPECT_GT(Brightness(smooth.pixel(136, 50)), 3 * 30);

    const QImage flat = disc(0);
    for (const QPoint p : {QPoint(100, 50), QPoint(136, 50), QPoint(100, 20), QPoint(80, 60)})
    {
        EXPECT_TRUE(Near(flat.pixel(p), qRgb(40, 40, 40), 2)) << p.x() << ", " << p.y();
    }
    EXPECT_EQ(flat.pixel(5, 5), black); // outside the disc
}

TEST_F(GlRenderTest, TexturedRectangleShowsItsImageMirrored)
{
    TemporaryWorkingDirectory files;
    // The texture is named without a folder, so the image has to be in the working directory
    // before the draw looks for it.
    files.SaveImage("quadrants.png", TestImageFiles::Quadrants(64));
    const QImage frame = view->Draw(black,
                                    [this]
                                    {
                                        helper.SetTextureName(L"quadrants.png");
                                        helper.SetTextured(true);
                                        helper.DrawRectangle(-100, -50, 0, 100, 50, 0);
                                        helper.SetTextured(false);
                                    });
    // Image: red, green over blue, white; upright but left and right swapped.
    EXPECT_TRUE(Near(frame.pixel(50, 25), qRgb(0, 255, 0), 2));
    EXPECT_TRUE(Near(frame.pixel(150, 25), qRgb(255, 0, 0), 2));
    // The image's white quarter has an alpha of 128, but it shows at full strength because
    // blending is off.
    EXPECT_TRUE(Near(frame.pixel(50, 75), qRgb(255, 255, 255), 2));
    EXPECT_TRUE(Near(frame.pixel(150, 75), qRgb(0, 0, 255), 2));
}

TEST_F(GlRenderTest, BlendingMixesByTheSourceAlpha)
{
    const auto halfRed = [this](bool blending)
    {
        return view->Draw(0xFFCCCCCCu,
                          [this, blending]
                          {
                              helper.SetFillColor(HZR_Color::FromRGBA(255, 0, 0, 128));
                              helper.SetShadeMode(0);
                              helper.SetBlending(blending);
                              helper.DrawRectangle(-50, -25, 0, 50, 25, 0);
                              helper.SetBlending(false);
                          });
    };
    // 128/255 of red over 127/255 of light grey.
    EXPECT_TRUE(Near(halfRed(true).pixel(100, 50), qRgb(230, 102, 102), 3));
    // With blending off, the alpha of 128 changes nothing and no grey comes through.
    EXPECT_TRUE(Near(halfRed(false).pixel(100, 50), qRgb(255, 0, 0), 1));
}

TEST_F(GlRenderTest, WireframeCircleShowsItsSpokes)
{
    const QImage frame = view->Draw(black,
                                    [this]
                                    {
                                        helper.SetFillColor(white);
                                        helper.SetShadeMode(0);
                                        helper.SetFillMode(1);
                                        // Level 0 has just 8 slices, which leaves wide black gaps
                                        // to test. Halfway out, at 20 units, the 45 degree spoke
                                        // is 14 right and 14 up: pixel (114, 36).
                                        helper.SetDetailLevel(0);
                                        helper.DrawCircle(0, 0, 0, 40);
                                    });
    // Spokes at 0, 45 and 90 degrees; window y runs down.
    EXPECT_GT(BrightestAround(frame, 120, 50), 3 * 200);
    EXPECT_GT(BrightestAround(frame, 114, 36), 3 * 200);
    EXPECT_GT(BrightestAround(frame, 100, 30), 3 * 200);
    // Inside a triangle, between the spokes.
    EXPECT_EQ(frame.pixel(118, 43), black);
    EXPECT_EQ(frame.pixel(80, 58), black);
}

TEST_F(GlRenderTest, TextStaysInItsBand)
{
    // Text is placed in window pixels, not world units: (100, 50) is the middle of this window.
    const QImage frame = view->Draw(black, [this] { helper.DrawText(L"HHH", 30, white, 100, 50); });
    // The limits start outside the frame on the opposite sides, so the first bright pixel sets all
    // four and a right of -1 means that nothing was found.
    int left = frame.width();
    int right = -1;
    int top = frame.height();
    int bottom = -1;
    for (int y = 0; y < frame.height(); ++y)
    {
        for (int x = 0; x < frame.width(); ++x)
        {
            // Counting only pixels above half brightness keeps faint smoothed edges from widening
            // the box.
            if (Brightness(frame.pixel(x, y)) > 3 * 128)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "no text drawn";
    // A size of 30 at y = 50 allows 15 pixels up and down, 35 to 65.
    EXPECT_GE(top, 35);
    EXPECT_LE(bottom, 65);
    // left + right is twice the middle, so 6 allows the text to be 3 pixels off centre.
    EXPECT_LE(std::abs(left + right - 200), 6) << "not centred on x = 100";
}

TEST_F(GlRenderTest, TwoViewsEachShowTheirOwnPicture)
{
    SinkWindow otherWindow(120, 80);
    TestView other(otherWindow, 60, 40);
    ASSERT_TRUE(view->attached);
    ASSERT_TRUE(other.attached);

    const auto disc = [this]
    {
        helper.SetFillColor(white);
        helper.SetShadeMode(0);
        helper.DrawCircle(0, 0, 0, 10);
    };
    const QImage first = view->Draw(0xFFC00000u, disc);
    const QImage second = other.Draw(0xFF0000C0u, disc);

    ASSERT_EQ(first.size(), QSize(200, 100));
    ASSERT_EQ(second.size(), QSize(120, 80));
    EXPECT_TRUE(Near(first.pixel(2, 2), qRgb(0xC0, 0, 0), 1));
    EXPECT_TRUE(Near(first.pixel(100, 50), qRgb(255, 255, 255), 1));
    EXPECT_TRUE(Near(second.pixel(2, 2), qRgb(0, 0, 0xC0), 1));
    EXPECT_TRUE(Near(second.pixel(60, 40), qRgb(255, 255, 255), 1));
    // The disc is 20 pixels wide in both: each view maps its own bounds.
    EXPECT_TRUE(Near(second.pixel(60 + 13, 40), qRgb(0, 0, 0xC0), 1));

    // Presenting the second view left the first one's picture alone.
    EXPECT_TRUE(Near(view->GrabFrame().pixel(2, 2), qRgb(0xC0, 0, 0), 1));
    // GrabFrame reads from a view; these are the frames handed to the windows, so they show that
    // each window was given a picture of its own size.
    EXPECT_EQ(window->shown.size(), QSize(200, 100));
    EXPECT_EQ(otherWindow.shown.size(), QSize(120, 80));
}
