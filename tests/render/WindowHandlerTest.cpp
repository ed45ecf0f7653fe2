/*
 * Checks how a window handler maps between window pixels and world coordinates, owns its device
 * and swap chain, and brackets a frame. The fixture supplies a fresh headless device, a 200 x 100
 * window and world bounds of the same size, but leaves the handler unattached so that tests can
 * observe that state too. Attaching takes the device and a swap chain; after that, drawing is
 * recorded by the device as a list of calls, which the tests compare by kind, target and vertices.
 * Size-dependent results follow the window's current size, not its size at attach time.
 */
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HZRD3D_WindowHandler.h"
#include "HeadlessDevice.h"
#include "RenderTestSupport.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The smallest view: a frame cleared to one colour.
class ClearingHandler : public HZRD3D_WindowHandler
{
public:
    // The view matrix is set and the frame cleared between BeginDraw and EndDraw, which gives the
    // call order that the frame test expects.
    void DrawView() override
    {
        BeginDraw();
        SetViewTransform();
        // An unattached handler has no device, so the clear is skipped.
        if (GetDevice())
        {
            GetDevice()->Clear(0xFF336699u);
        }
        EndDraw();
    }
};

// Both corners have z = 0, so the box is flat. Equal x or y values give the empty boxes some tests
// need.
HZR_BoundingBox Box(float x1, float y1, float x2, float y2)
{
    HZR_BoundingBox box;
    box.SetCorners(x1, y1, 0, x2, y2, 0);
    return box;
}

class WindowHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OffscreenApplication();
        graphics.ReleaseContext();
        device = graphics.CreateHeadlessContext();
        window.resize(200, 100);
        // 200 x 100 world units over 200 x 100 pixels, so one unit is one pixel until a test
        // changes either.
        handler.SetWorldBounds(Box(-100, -50, 100, 50));
    }
    // The handler is a member and is destroyed later, so it may still be attached when the context
    // goes.
    void TearDown() override { graphics.ReleaseContext(); }

    std::vector<RecordedCall::Kind> Kinds() const
    {
        // Lists the calls in recorded order. Tests call ClearCalls first where earlier calls must
        // not count.
        std::vector<RecordedCall::Kind> kinds;
        for (const RecordedCall& call : device->Calls())
        {
            kinds.push_back(call.kind);
        }
        return kinds;
    }

    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    std::shared_ptr<HeadlessDevice> device;
    QWidget window;
    ClearingHandler handler;
};
} // namespace

TEST_F(WindowHandlerTest, DeviceAndWorldMapOntoEachOther)
{
    ASSERT_TRUE(handler.AttachToWindow(WindowRef(&window)));
    // Device x 150 of 200 gives -100 + 150 = 50, and y 75 of 100 gives -50 + 75 = 25. Row 0 maps
    // to the smallest world y: this mapping does not flip the vertical axis.
    const struct
    {
        int dx, dy;
        float wx, wy;
    } cases[] = {{0, 0, -100, -50}, {200, 100, 100, 50}, {100, 50, 0, 0}, {150, 75, 50, 25}};
    for (const auto& c : cases)
    {
        float wx = 0;
        float wy = 0;
        handler.DeviceToWorld(c.dx, c.dy, wx, wy);
        EXPECT_EQ(wx, c.wx);
        EXPECT_EQ(wy, c.wy);
        int dx = -1;
        int dy = -1;
        handler.WorldToDevice(c.wx, c.wy, dx, dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST_F(WindowHandlerTest, WorldToDeviceRoundsHalvesAwayFromZero)
{
    // One world unit per pixel, so the halves are exact.
    window.resize(2, 2);
    handler.SetWorldBounds(Box(-1, -1, 1, 1));
    handler.AttachToWindow(WindowRef(&window));
    int dx = 0;
    int dy = 0;
    // -1.5 lies half a pixel left of the edge at -1, so -0.5 becomes -1; 0.5 lies 1.5 pixels from
    // the edge and becomes 2. Rounding halves upward would give 0 for the first.
    handler.WorldToDevice(-1.5f, 0.5f, dx, dy);
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, 2);

    handler.SetWorldBounds(Box(-100, -50, 100, 50));
    // The centre of 301 pixels is 150.5, which rounds to 151; rounding halves to even would give
    // 150. The new width counts without attaching again.
    window.resize(301, 100);
    handler.WorldToDevice(0, 0, dx, dy);
    EXPECT_EQ(dx, 151);
}

TEST_F(WindowHandlerTest, FarPointsOfATinyRectangleSaturate)
{
    handler.AttachToWindow(WindowRef(&window));
    handler.SetWorldBounds(Box(0, 0, 1e-30f, 1e-30f));
    int dx = 0;
    int dy = 0;
    // The quotient is far beyond the range of float and int, and converting such a value to int is
    // undefined in C++. Results are therefore limited to 16777216 either way.
    handler.WorldToDevice(1e30f, -1e30f, dx, dy);
    EXPECT_EQ(dx, 1 << 24);
    EXPECT_EQ(dy, -(1 << 24));
    // NaN has no side to saturate to and maps to 0; infinity takes the upper limit.
    handler.WorldToDevice(NAN, INFINITY, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 1 << 24);
}

TEST_F(WindowHandlerTest, FlipVerticalAndAspectRatio)
{
    int x = -1;
    int y = -1;
    // Without a window the call fails and leaves the outputs untouched.
    EXPECT_FALSE(handler.FlipVertical(10, 0, x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(handler.GetAspectRatio(), 0.0f);

    handler.AttachToWindow(WindowRef(&window));
    // The flip is height minus y, so row 0 becomes 100, not 99.
    ASSERT_TRUE(handler.FlipVertical(10, 0, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 100);
    // The same variables serve as input and output, and a second flip gives back the original: 100
    // - 100 = 0.
    ASSERT_TRUE(handler.FlipVertical(x, y, x, y));
    EXPECT_EQ(y, 0);

    window.resize(400, 200);
    EXPECT_EQ(handler.GetAspectRatio(), 2.0f);
    // A zero height gives a ratio of 0 instead of a division by zero.
    window.resize(400, 0);
    EXPECT_EQ(handler.GetAspectRatio(), 0.0f);
}

TEST_F(WindowHandlerTest, EmptyBoundsOrNoWindowMapToTheCentre)
{
    float wx = 0;
    float wy = 0;
    int dx = -1;
    int dy = -1;
    // The centre is ((4 + 10) / 2, (6 + 8) / 2) = (7, 7). With no window the device point falls
    // back to (0, 0).
    handler.SetWorldBounds(Box(4, 6, 10, 8));
    handler.DeviceToWorld(3, 3, wx, wy); // no window yet
    EXPECT_EQ(wx, 7.0f);
    EXPECT_EQ(wy, 7.0f);
    handler.WorldToDevice(1, 1, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    handler.AttachToWindow(WindowRef(&window));
    // No width, no height, and neither. One flat axis is enough to send both coordinates to the
    // centre: the first box is 2 high, yet row 3 still gives y = 0.
    for (const HZR_BoundingBox& box : {Box(5, -1, 5, 1), Box(-1, 2, 1, 2), Box(0, 0, 0, 0)})
    {
        handler.SetWorldBounds(box);
        const Vec3 c = box.GetCenter();
        handler.DeviceToWorld(17, 3, wx, wy);
        EXPECT_EQ(wx, c.x);
        EXPECT_EQ(wy, c.y);
        handler.WorldToDevice(1, 1, dx, dy);
        EXPECT_EQ(dx, 100);
        EXPECT_EQ(dy, 50);
        // Scaling by 2 / size would divide by zero for these boxes, so no matrix may reach the
        // device.
        device->ClearCalls();
        handler.SetViewTransform();
        EXPECT_TRUE(device->Calls().empty());
    }
}

TEST_F(WindowHandlerTest, ViewTransformStretchesTheBoundsOverTheWindow)
{
    handler.SetWorldBounds(Box(10, 20, 74, 60));
    handler.AttachToWindow(WindowRef(&window));
    handler.SetViewTransform();
    const Matrix4& view = device->GetMatrix(MatrixKind::View);
    // The centre (42, 40) moves to the origin first, then the 64 x 40 extent is scaled to 2 x 2.
    // In the other order the offset would be scaled wrongly.
    EXPECT_EQ(view, Matrix4::Multiply(Matrix4::Translation(-42, -40, 0),
                                      Matrix4::Scaling(2.0f / 64, 2.0f / 40, 1)));
    // x: (10 - 42) * 2 / 64 = -1, and y: (60 - 40) * 2 / 40 = 1. z passes through unscaled.
    float x = 10;
    float y = 60;
    float z = 3;
    view.TransformCoord(x, y, z);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 3.0f);
}

TEST_F(WindowHandlerTest, BoundsAreCopied)
{
    const HZR_BoundingBox box = Box(-3, -2, 7, 9);
    handler.SetWorldBounds(box);
    EXPECT_EQ(handler.GetWorldBounds().min, box.min);
    EXPECT_EQ(handler.GetWorldBounds().max, box.max);
}

TEST_F(WindowHandlerTest, AttachTakesDeviceAndSwapChainAndDetachReleasesThem)
{
    EXPECT_FALSE(handler.IsReady());
    ASSERT_TRUE(handler.AttachToWindow(WindowRef(&window)));
    EXPECT_TRUE(handler.IsReady());
    EXPECT_EQ(handler.GetDevice(), device.get());
    EXPECT_EQ(graphics.GetSwapChainsHandedOut(), 1);
    // A weak pointer watches the chain without keeping it alive. That it expires below shows that
    // no other owner is left, the graphics system included.
    const std::weak_ptr<SwapChain> first = handler.GetSwapChain();

    QWidget other;
    other.resize(50, 40);
    ASSERT_TRUE(handler.AttachToWindow(WindowRef(&other)));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(handler.GetSwapChain()->BackBuffer()->Width(), 50);
    EXPECT_EQ(handler.GetWindow(), WindowRef(&other));

    const std::weak_ptr<SwapChain> second = handler.GetSwapChain();
    // A failed attach still gives up the old device and chain, so the handler never goes on
    // drawing to the former window.
    EXPECT_FALSE(handler.AttachToWindow(WindowRef()));
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(handler.GetDevice(), nullptr);
    EXPECT_EQ(handler.GetWindow(), WindowRef(&other)); // a failed attach keeps the window

    handler.AttachToWindow(WindowRef(&window));
    handler.DetachFromWindow();
    EXPECT_FALSE(handler.IsReady());
    EXPECT_EQ(handler.GetSwapChain(), nullptr);
}

TEST_F(WindowHandlerTest, AttachFailsWithoutDeviceOrClientArea)
{
    graphics.ReleaseContext();
    EXPECT_FALSE(handler.AttachToWindow(WindowRef(&window)));
    EXPECT_FALSE(handler.IsReady());

    device = graphics.CreateHeadlessContext();
    // The device is taken before the swap chain is requested, so a window without width fails at
    // the second step.
    window.resize(0, 100);
    EXPECT_FALSE(handler.AttachToWindow(WindowRef(&window)));
    EXPECT_NE(handler.GetDevice(), nullptr); // kept until the next attach or detach
    EXPECT_EQ(handler.GetSwapChain(), nullptr);
}

TEST_F(WindowHandlerTest, HandlerReleasesItsSwapChainWhenDestroyed)
{
    auto owned = std::make_unique<ClearingHandler>();
    ASSERT_TRUE(owned->AttachToWindow(WindowRef(&window)));
    const std::weak_ptr<SwapChain> chain = owned->GetSwapChain();
    owned.reset();
    EXPECT_TRUE(chain.expired());
}

TEST_F(WindowHandlerTest, FrameIsBracketedAndPresentedIntoItsOwnBuffer)
{
    // With no window attached, both calls must do nothing.
    handler.BeginDraw();
    handler.EndDraw();
    EXPECT_TRUE(device->Calls().empty());

    ASSERT_TRUE(handler.AttachToWindow(WindowRef(&window)));
    // Nothing has been presented yet, so there is no frame to grab.
    EXPECT_TRUE(handler.GrabFrame().isNull());
    device->ClearCalls();
    handler.DrawView();
    using K = RecordedCall::Kind;
    EXPECT_EQ(Kinds(), (std::vector<K>{K::SetRenderTarget, K::BeginScene, K::SetMatrix, K::Clear, K::EndScene,
                                       K::Present}));
    // Compared by address: the frame must go to this handler's own buffer from the first call to
    // the last.
    const RenderSurface* backBuffer = handler.GetSwapChain()->BackBuffer().get();
    EXPECT_EQ(device->Calls().front().target, backBuffer);
    EXPECT_EQ(device->Calls().back().target, backBuffer);

    const QImage frame = handler.GrabFrame();
    ASSERT_EQ(frame.size(), QSize(200, 100));
    EXPECT_EQ(frame.pixel(10, 10), 0xFF336699u);
}

TEST_F(WindowHandlerTest, OutlinesAreRedOrGreenWireframe)
{
    HZRD3D_DrawHelper helper;
    const struct
    {
        bool highlighted;
        std::uint32_t colour;
    } cases[] = {{true, 0xFF00FF00u}, {false, 0xFFFF0000u}};
    for (const auto& c : cases)
    {
        // Starts from an unrelated colour to show that the outline sets its own, which then stays
        // on the helper after the call.
        helper.SetFillColor(HZR_Color::FromRGBA(1, 2, 3, 4));
        helper.SetShadeMode(1);
        handler.DrawBoxOutline(&helper, Box(1, 2, 5, 8), c.highlighted);
        const RecordedCall& call = device->Calls().back();
        ASSERT_EQ(call.kind, RecordedCall::Kind::Draw);
        EXPECT_EQ(call.fill, FillMode::Wireframe);
        EXPECT_EQ(call.shade, ShadeMode::Flat);
        // Two triangles make up the box. Vertex 2 holds the minimum corner and vertex 4 the
        // maximum.
        ASSERT_EQ(call.vertices.size(), 6u);
        for (const TexturedVertex& v : call.vertices)
        {
            EXPECT_EQ(v.color, c.colour);
        }
        EXPECT_EQ(call.vertices[2].x, 1.0f);
        EXPECT_EQ(call.vertices[2].y, 2.0f);
        EXPECT_EQ(call.vertices[4].x, 5.0f);
        EXPECT_EQ(call.vertices[4].y, 8.0f);
        EXPECT_EQ(helper.GetFillColor().GetARGB(), c.colour);
    }

    // Uses the fixture's bounds, with x from -100 and y up to 50, in the red of an outline that is
    // not highlighted.
    handler.DrawWorldBounds(&helper);
    const RecordedCall& bounds = device->Calls().back();
    ASSERT_EQ(bounds.vertices.size(), 6u);
    EXPECT_EQ(bounds.vertices[2].x, -100.0f);
    EXPECT_EQ(bounds.vertices[4].y, 50.0f);
    EXPECT_EQ(bounds.vertices[0].color, 0xFFFF0000u);
}

TEST_F(WindowHandlerTest, ResizeKeepsTheTopLeftCorner)
{
    QWidget parent;
    parent.resize(400, 300);
    // The parent deletes the child, so the test does not.
    auto* child = new QWidget(&parent);
    child->setGeometry(20, 30, 100, 50);
    ASSERT_TRUE(handler.AttachToWindow(WindowRef(child)));
    handler.ResizeWindow(120, 70);
    EXPECT_EQ(child->geometry(), QRect(20, 30, 120, 70));
    int width = 0;
    int height = 0;
    handler.GetClientSize(width, height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 70);
}
