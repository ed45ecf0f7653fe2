/*
 * Renders small scenes with the raster device and checks the pixels against values worked out by
 * hand, by formula, by Qt's own scaling or by a second rendering. The fixture's Render makes a
 * fresh offscreen target, clears it, runs the test's drawing closure, presents and returns the
 * frame. States set before Render stay on the device, so they apply to the closure and to later
 * renderings in the same test. The window tests present to a widget that is also a frame sink and
 * inspect what it receives. One QApplication, made on demand, serves the whole suite.
 */
#include "FrameSink.h"
#include "RasterDevice.h"
#include "TestImageFiles.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Colours are alpha, red, green and blue from the highest byte down, so 0xFF at the front means
// opaque.
constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t white = 0xFFFFFFFF;

// The whole target as a fan around its centre, the image upright.
std::vector<TexturedVertex> FullRectangle(std::uint32_t centre, std::uint32_t rim)
{
    // y points up while v points down, so the corner (-1, 1) gets texture coordinates (0, 0). The
    // first corner is repeated at the end: six vertices make four triangles, and without the last
    // one the top quarter would stay open.
    return {{0, 0, 0, centre, 0.5f, 0.5f}, {-1, 1, 0, rim, 0, 0}, {-1, -1, 0, rim, 0, 1},
            {1, -1, 0, rim, 1, 1},         {1, 1, 0, rim, 1, 0},  {-1, 1, 0, rim, 0, 0}};
}

// Formats a pixel for failure messages as eight hex digits, alpha first; opaque red gives
// ffff0000.
std::string Hex(QRgb pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", pixel);
    return text;
}
} // namespace

// GoogleTest builds a new fixture for each test, so a test starts with a new device. Within one
// test the states carry over from one Render to the next.
class RasterDeviceTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Texts and windows need an application, nothing needs a display.
        if (!QCoreApplication::instance())
        {
            // Qt reads this while the application is constructed, so it has to come first.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Static because the application keeps referring to argc and argv after this function
            // returns.
            static int argc = 1;
            static char name[] = "platform_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // Puts fill mode, shading, blending and the texture back. Matrices are not touched; a test
    // that sets one restores it itself.
    void Reset()
    {
        device->SetFillMode(FillMode::Solid);
        device->SetShadeMode(ShadeMode::Smooth);
        device->SetBlending(false);
        device->UnbindTexture(0);
    }

    // Makes a new target on each call and leaves the device pointing at it. A test that also draws
    // to a chain of its own must set its render target again afterwards.
    QImage Render(int width, int height, std::uint32_t background, const std::function<void()>& draw)
    {
        const auto chain = device->CreateOffscreenSwapChain(width, height);
        device->SetRenderTarget(chain->BackBuffer());
        device->BeginScene();
        device->Clear(background);
        draw();
        device->EndScene();
        chain->Present();
        return chain->LastFrame();
    }

    void DrawFan(const std::vector<TexturedVertex>& fan)
    {
        device->Draw(PrimitiveKind::TriangleFan, fan.data(), int(fan.size()));
    }

    std::shared_ptr<RasterDevice> device = CreateRasterDevice();
};

TEST_F(RasterDeviceTest, SmoothTrianglesInterpolateEveryChannelExactly)
{
    // Red follows x and green follows y over the whole target, so every
    // pixel's value is known: the channel at the pixel's centre, rounded.
    const std::vector<TexturedVertex> fan = {{-1, 1, 0, 0xFF000000, 0, 0},
                                             {1, 1, 0, 0xFFFF0000, 0, 0},
                                             {1, -1, 0, 0xFFFFFF00, 0, 0},
                                             {-1, -1, 0, 0xFF00FF00, 0, 0}};
    const int size = 16;
    // The background is white, so an unwritten pixel shows blue 255 where 0 is expected.
    const QImage frame = Render(size, size, white, [&] { DrawFan(fan); });
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // At x = 0 this is 255 * 0.5 / 16 = 7.97, so 8; at x = 15 it is 247.03, so 247.
            // Sampling at the pixel's corner instead of its centre would give 0 and 239.
            const int red = int(std::lround(255.0 * (x + 0.5) / size));
            const int green = int(std::lround(255.0 * (y + 0.5) / size));
            ASSERT_EQ(frame.pixel(x, y), qRgb(red, green, 0))
                << x << ", " << y << " " << Hex(frame.pixel(x, y));
        }
    }
}

TEST_F(RasterDeviceTest, FanTrianglesShareEdgesWithoutGapsOrOverlaps)
{
    // Flat: triangle i takes vertex i + 1's colour. Blended at half alpha, a
    // pixel drawn twice would come out darker, one missed stays white.
    const std::vector<TexturedVertex> fan = {{0.1f, -0.2f, 0, white, 0, 0}, {-1, 1, 0, 0x80FF0000, 0, 0},
                                             {-1, -1, 0, 0x8000FF00, 0, 0}, {1, -1, 0, 0x800000FF, 0, 0},
                                             {1, 1, 0, 0x80FF0000, 0, 0},   {-1, 1, 0, 0x80FF0000, 0, 0}};
    device->SetShadeMode(ShadeMode::Flat);
    device->SetBlending(true);
    // The odd size and the off-centre fan vertex make the inner edges cross pixels at uneven
    // places, where a wrong edge rule is most likely to show.
    const QImage frame = Render(23, 17, white, [&] { DrawFan(fan); });
    // At alpha 128 over white a missing channel becomes 255 * 127 / 255 = 127. A second blend
    // would bring it to about 63, which is not in the list.
    const std::vector<QRgb> allowed = {qRgb(255, 127, 127), qRgb(127, 255, 127), qRgb(127, 127, 255)};
    std::vector<int> counts(3, 0);
    for (int y = 0; y < frame.height(); ++y)
    {
        for (int x = 0; x < frame.width(); ++x)
        {
            const auto found = std::find(allowed.begin(), allowed.end(), frame.pixel(x, y));
            ASSERT_NE(found, allowed.end()) << x << ", " << y << " " << Hex(frame.pixel(x, y));
            ++counts[std::size_t(found - allowed.begin())];
        }
    }
    // Red belongs to both the left and the top triangle. Green (bottom) and blue (right) belong to
    // one triangle each, so their counts show that those two were really filled.
    EXPECT_GT(counts[1], 20);
    EXPECT_GT(counts[2], 20);
}

TEST_F(RasterDeviceTest, BlendingMixesSourceOverTargetAndOffReplaces)
{
    const auto rectangle = FullRectangle(0x80FF0000, 0x80FF0000);
    device->SetBlending(true);
    // Red is 255 * 128 / 255 = 128, and the blue below keeps 255 * 127 / 255 = 127.
    EXPECT_EQ(Render(4, 4, 0xFF0000FF, [&] { DrawFan(rectangle); }).pixel(2, 2), qRgb(128, 0, 127));
    device->SetBlending(false);
    // Without blending the source alpha has no effect and red arrives at full strength.
    EXPECT_EQ(Render(4, 4, 0xFF0000FF, [&] { DrawFan(rectangle); }).pixel(2, 2), qRgb(255, 0, 0));
}

TEST_F(RasterDeviceTest, PointsCoverTheirSquareAndFanCornersShowInPointMode)
{
    const PointVertex point{0, 0, 0, 4.0f, 0xFF00FF00};
    device->SetMatrix(MatrixKind::World, Matrix4::Translation(0.5f, 0.5f, 0));
    const QImage frame = Render(20, 20, black, [&] { device->DrawPoints(&point, 1); });
    // The matrix would otherwise shift the fan drawn further down.
    device->SetMatrix(MatrixKind::World, Matrix4::Identity());
    // (0.5, 0.5) is pixel (15, 5); four pixels wide, centred there.
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 20; ++x)
        {
            // Half-open on both axes: 15 - 2 = 13 is covered and 15 + 2 = 17 is not, which makes
            // exactly four pixels.
            const bool inside = x >= 13 && x < 17 && y >= 3 && y < 7;
            ASSERT_EQ(frame.pixel(x, y), inside ? qRgb(0, 255, 0) : qRgb(0, 0, 0)) << x << ", " << y;
        }
    }

    // Corners of a fan at pixel centres light exactly those pixels.
    const float a = 1.0f / 10.0f; // half a pixel of a 10-pixel target
    // With a = 0.1 the centre lands at x = (1 + 0.1) / 2 * 10 = 5.5 and y = (1 - 0.1) / 2 * 10 =
    // 4.5, the middle of pixel (5, 4).
    const std::vector<TexturedVertex> fan = {{a, a, 0, white, 0, 0},
                                             {-1 + a, 1 - a, 0, white, 0, 0},
                                             {-1 + a, -1 + a, 0, white, 0, 0},
                                             {1 - a, -1 + a, 0, white, 0, 0},
                                             {-1 + a, 1 - a, 0, white, 0, 0}};
    device->SetFillMode(FillMode::Point);
    const QImage corners = Render(10, 10, black, [&] { DrawFan(fan); });
    int lit = 0;
    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            lit += corners.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    // Five vertices but four pixels, because the closing vertex repeats the first corner. Counting
    // the lit pixels also rules out strays that the list below would miss.
    EXPECT_EQ(lit, 4);
    for (const auto& [x, y] : {std::pair{5, 4}, {0, 0}, {0, 9}, {9, 9}})
    {
        EXPECT_EQ(corners.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
    }
}

TEST_F(RasterDeviceTest, WireframeShowsOutlineAndSpokesOnly)
{
    // A square fan around the centre of a 21-pixel target, corners on pixel
    // centres: spokes along the diagonals, the outline on rows and columns 2
    // and 18.
    const float e = 16.0f / 21.0f;
    // The left edge lands at (1 - 16/21) / 2 * 21 = 2.5, the centre of column 2, and the right
    // edge at 18.5, the centre of column 18.
    const std::vector<TexturedVertex> fan = {{0, 0, 0, white, 0, 0},   {-e, e, 0, white, 0, 0},
                                             {-e, -e, 0, white, 0, 0}, {e, -e, 0, white, 0, 0},
                                             {e, e, 0, white, 0, 0},   {-e, e, 0, white, 0, 0}};
    device->SetFillMode(FillMode::Wireframe);
    const QImage frame = Render(21, 21, black, [&] { DrawFan(fan); });
    const QRgb lit = qRgb(255, 255, 255);
    // Stops one pixel short of the corners at 2 and 18, so the test doesn't depend on whether a
    // line includes its end pixel.
    for (int k = 3; k <= 17; ++k)
    {
        EXPECT_EQ(frame.pixel(k, 2), lit) << k;
        EXPECT_EQ(frame.pixel(2, k), lit) << k;
        EXPECT_EQ(frame.pixel(k, 18), lit) << k;
        EXPECT_EQ(frame.pixel(18, k), lit) << k;
        EXPECT_EQ(frame.pixel(k, k), lit) << k;
        EXPECT_EQ(frame.pixel(k, 20 - k), lit) << k;
    }
    // Two points inside the top and left triangles show that nothing is filled; (1, 1) lies just
    // beyond a corner and would light up if a spoke overshot.
    EXPECT_EQ(frame.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(5, 10), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(1, 1), qRgb(0, 0, 0));
}

TEST_F(RasterDeviceTest, TexturesReplaceColourFollowTheirCoordinatesAndBlendByTheirAlpha)
{
    TestImageFiles files;
    std::string error;
    const auto texture = device->LoadTexture(files.Save("q.png", TestImageFiles::Quadrants(64)), &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->Width(), 64);
    device->BindTexture(0, texture);

    enum class Placement
    {
        Upright,
        Mirrored,
        Turned, // a quarter turn left: sampled, not copied
    };
    // One way of laying the texture on the rectangle, with the colours expected near three of its
    // corners.
    struct Case
    {
        Placement placement;
        bool blend;
        QRgb topLeft;
        QRgb bottomRight;
        QRgb bottomLeft;
    };
    // A drawn rectangle mirrors its texture left to right.
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    // White with alpha 128 over the grey clear colour 128 gives 128 + 128 * 127 / 255 = 191.75, so
    // 192. Without blending the same texels show as plain white.
    const QRgb opaqueWhite = qRgb(255, 255, 255), whiteOverGrey = qRgb(192, 192, 192);
    for (const Case& c : {Case{Placement::Upright, false, red, opaqueWhite, blue},
                          Case{Placement::Upright, true, red, whiteOverGrey, blue},
                          Case{Placement::Mirrored, false, green, blue, opaqueWhite},
                          Case{Placement::Turned, false, blue, green, opaqueWhite},
                          Case{Placement::Turned, true, blue, green, whiteOverGrey}})
    {
        // Black vertices: colour in the frame can only come from the texture.
        auto rectangle = FullRectangle(black, black);
        for (TexturedVertex& v : rectangle)
        {
            if (c.placement == Placement::Mirrored)
            {
                v.u = 1.0f - v.u;
            }
            else if (c.placement == Placement::Turned)
            {
                // Built as a whole from the old values; assigning u first would feed the new u
                // into v. The top left corner (0, 0) becomes (0, 1), the picture's blue bottom
                // left.
                v = {v.x, v.y, v.z, v.color, v.v, 1.0f - v.u};
            }
        }
        device->SetBlending(c.blend);
        const QImage frame = Render(40, 40, 0xFF808080, [&] { DrawFan(rectangle); });
        // Allows a difference of one per channel for rounding in scaling and blending.
        const auto near = [](QRgb a, QRgb b)
        {
            return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 1;
        };
        const int placement = int(c.placement);
        // The samples lie well away from the quadrant borders at pixel 20, where smoothing may mix
        // neighbouring colours.
        EXPECT_TRUE(near(frame.pixel(5, 5), c.topLeft)) << placement << " " << Hex(frame.pixel(5, 5));
        EXPECT_TRUE(near(frame.pixel(34, 34), c.bottomRight)) << placement << " " << Hex(frame.pixel(34, 34));
        EXPECT_TRUE(near(frame.pixel(5, 34), c.bottomLeft)) << placement << " " << Hex(frame.pixel(5, 34));
    }

    // An opaque picture over the whole target saves the clear; over part of
    // it, the rest shows the clear colour.
    device->SetBlending(false);
    auto leftHalf = FullRectangle(black, black);
    for (TexturedVertex& v : leftHalf)
    {
        // Maps -1..1 to -1..0, so the picture covers columns 0 to 19 and its own quadrants are ten
        // pixels wide.
        v.x = (v.x - 1.0f) / 2.0f;
    }
    const QImage half = Render(40, 40, 0xFF808080, [&] { DrawFan(leftHalf); });
    EXPECT_EQ(half.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(half.pixel(30, 5), qRgb(128, 128, 128));

    device->UnbindTexture(0);
    // With the texture gone the vertex colour counts again: black over a white clear.
    EXPECT_EQ(Render(4, 4, white, [&] { DrawFan(FullRectangle(black, black)); }).pixel(1, 1), qRgb(0, 0, 0));

    for (const std::string& path : {files.Path("missing.png"), files.Corrupt("corrupt.jpg")})
    {
        EXPECT_EQ(device->LoadTexture(path, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// A picture shown many times larger than the target (the backdrop in a
// close-up) is enlarged only around what shows, yet every frame is the
// whole enlargement placed as before, while the view creeps, jumps and
// reaches the picture's edge.
TEST_F(RasterDeviceTest, APictureFarLargerThanTheTargetShowsItsWholeEnlargement)
{
    // The picture is five times as wide and four times as high as the target, so a frame shows a
    // small part of it.
    constexpr int width = 64, height = 40, pictureWidth = 320, pictureHeight = 160;
    QImage noise(48, 30, QImage::Format_RGB32);
    // A fixed start value gives the same noise on every run; the unsigned arithmetic wraps by
    // definition. With noise, a shift by a single pixel changes nearly the whole frame.
    std::uint32_t state = 7;
    for (int y = 0; y < noise.height(); ++y)
    {
        for (int x = 0; x < noise.width(); ++x)
        {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, state | 0xFF000000u);
        }
    }
    TestImageFiles files;
    std::string error;
    const auto texture = device->LoadTexture(files.Save("noise.png", noise), &error);
    ASSERT_TRUE(texture) << error;
    device->BindTexture(0, texture);
    // The reference: Qt enlarges the whole picture once, and the expected frames are windows cut
    // out of it.
    const QImage enlarged = noise.scaled(pictureWidth, pictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRgb grey = qRgb(128, 128, 128);
    // The picture's top-left in target pixels: creeping down and right and
    // back (the window moved within itself), jumps, its edges in sight;
    // the last ones upside down.
    std::vector<QPointF> offsets;
    for (int i = 0; i < 24; ++i)
    {
        // Runs 0 to 11 and then 11 back to 0, so x creeps from -60 to -161.2 and returns over the
        // same places.
        const int step = i < 12 ? i : 23 - i;
        offsets.emplace_back(-60.0 - 9.2 * step, -36.0 - 4.6 * step);
    }
    // At -256 the picture's right edge meets the target's exactly (-256 + 320 = 64). At -280 it
    // ends at column 40 and the grey clear colour shows beyond it.
    offsets.insert(offsets.end(), {{-10.3, -20.7}, {-80.5, -60.1}, {-256.0, -119.4}, {-280.0, -100.0},
                                   {-3.0, -2.0}, {-40.2, -30.6}, {-41.7, -33.1}, {-120.5, -90.5}});
    const std::size_t upright = offsets.size() - 3;
    for (const QPointF& offset : offsets)
    {
        // The index is taken from the element's address, so the loop must run over the vector by
        // reference; a copy of the offset would give a meaningless index.
        const bool flipped = std::size_t(&offset - offsets.data()) >= upright;
        const float vTop = flipped ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
        const QImage shown = enlarged.mirrored(false, flipped);
        // Target pixels to the -1..1 square: an offset of -60 gives -60 / 64 * 2 - 1 = -2.875, far
        // outside the left edge. y is negated because it points up.
        const float x0 = float(offset.x() / width * 2.0 - 1.0);
        const float x1 = float((offset.x() + pictureWidth) / width * 2.0 - 1.0);
        const float y0 = float(1.0 - offset.y() / height * 2.0);
        const float y1 = float(1.0 - (offset.y() + pictureHeight) / height * 2.0);
        const std::vector<TexturedVertex> fan = {{(x0 + x1) / 2, (y0 + y1) / 2, 0, black, 0.5f, 0.5f},
                                                 {x0, y0, 0, black, 0, vTop},     {x0, y1, 0, black, 0, vBottom},
                                                 {x1, y1, 0, black, 1, vBottom},  {x1, y0, 0, black, 1, vTop},
                                                 {x0, y0, 0, black, 0, vTop}};
        const QImage frame = Render(width, height, 0xFF808080, [&] { DrawFan(fan); });
        // The enlargement is placed on whole pixels. Halves round away from zero, so -80.5 becomes
        // -81 and target column 0 shows column 81 of the enlargement.
        const int left = int(std::lround(offset.x()));
        const int top = int(std::lround(offset.y()));
        int wrong = 0;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // Only x needs a test: the offsets chosen above make the picture cover every row,
                // the tightest reaching down to -119.4 + 160 = 40.6. A new offset that uncovers
                // rows would need a test for y too.
                const bool inside = x + 0.5 >= offset.x() && x + 0.5 < offset.x() + pictureWidth;
                const QRgb expected = inside ? shown.pixel(x - left, y - top) : grey;
                wrong += frame.pixel(x, y) != expected ? 1 : 0;
            }
        }
        // Mismatches are counted first, so a bad offset gives one message rather than thousands.
        EXPECT_EQ(wrong, 0) << offset.x() << ", " << offset.y();
    }
    device->UnbindTexture(0);
}

TEST_F(RasterDeviceTest, TextIsTheSharedRasterisationPlacedInItsBand)
{
    const auto font = device->CreateFont(40, 700, L"Rockwell");
    ASSERT_TRUE(font);
    // Text is placed in target pixels, so this threefold view scaling must not move or enlarge it.
    device->SetMatrix(MatrixKind::View, Matrix4::Scaling(3, 3, 1));
    const QImage frame = Render(400, 200, black,
                                [&] {
                                    // The rectangle sticks out of the 400-pixel target on both
                                    // sides with its middle at x = 200, so centred text has to
                                    // land around there. Its height of 40 equals the font's.
                                    device->DrawText(*font, L"HOH", {-300, 60, 700, 100}, 0xFF00FF00);
                                });
    device->SetMatrix(MatrixKind::View, Matrix4::Identity());
    int lit = 0;
    for (int y = 0; y < frame.height(); ++y)
    {
        for (int x = 0; x < frame.width(); ++x)
        {
            // Skips the faint pixels of smoothed glyph edges and checks the clearly lit ones.
            if (qGreen(frame.pixel(x, y)) > 128)
            {
                ++lit;
                EXPECT_TRUE(y >= 60 && y < 100 && x > 100 && x < 300) << x << ", " << y;
            }
        }
    }
    // Guards against a blank frame, which would pass the loop above without a single check.
    EXPECT_GT(lit, 100);
}

// Texts of two sizes take turns: a font asked for again is the one made
// before, and other parameters make another.
TEST_F(RasterDeviceTest, AFontAskedForAgainIsTheOneMadeBefore)
{
    const auto large = device->CreateFont(40, 700, L"Rockwell");
    const auto small = device->CreateFont(20, 700, L"Rockwell");
    ASSERT_TRUE(large && small);
    // Asked for after the small font was made, so remembering just the latest font would not be
    // enough. Comparing the pointers requires the very same object, not an equal one.
    EXPECT_EQ(device->CreateFont(40, 700, L"Rockwell"), large);
    EXPECT_EQ(device->CreateFont(20, 700, L"Rockwell"), small);
    EXPECT_NE(small, large);
    EXPECT_EQ(small->PixelHeight(), 20);
    // Weight and face are changed one at a time; each must count towards a font's identity by
    // itself.
    EXPECT_NE(device->CreateFont(40, 400, L"Rockwell"), large);
    EXPECT_NE(device->CreateFont(40, 700, L"Courier"), large);
}

TEST_F(RasterDeviceTest, WindowsGetEachFrameAndKeepItWhileTheNextIsDrawn)
{
    // A widget that also takes frames: the chain is given only the window, and the frames arrive
    // through the widget's FrameSink side.
    class Sink : public QWidget, public FrameSink
    {
    public:
        // Copying a QImage shares its pixels, so the checks on the earlier frames fail if drawing
        // the next one overwrites them.
        void ShowFrame(const QImage& frame) override { shown.push_back(frame); }
        std::vector<QImage> shown;
    };
    Sink sink;
    sink.resize(8, 6);
    const auto chain = device->CreateSwapChain(WindowRef(&sink));
    ASSERT_TRUE(chain);
    for (std::uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
    {
        device->SetRenderTarget(chain->BackBuffer());
        device->Clear(colour);
        chain->Present();
    }
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].size(), QSize(8, 6));
    EXPECT_EQ(sink.shown[0].pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(sink.shown[1].pixel(3, 3), qRgb(0, 255, 0));
    // The chain's last frame is the third one, while the sink still holds the two before it.
    EXPECT_EQ(chain->LastFrame().pixel(3, 3), qRgb(0, 0, 255));

    // A width of 8 does not help; a window without height gets no chain.
    sink.resize(8, 0);
    EXPECT_EQ(device->CreateSwapChain(WindowRef(&sink)), nullptr);
}

TEST_F(RasterDeviceTest, LinesInOneDrawAreTheLinesDrawnOneByOne)
{
    // A path's joined segments, blended, and a smooth line of two colours.
    std::vector<TexturedVertex> lines;
    // Twelve segments from x = -0.9 to 0.9, each starting where the one before ends. They are
    // translucent, so a joint blended a different number of times in the two renderings would
    // show.
    for (int i = 0; i < 12; ++i)
    {
        const float x0 = -0.9f + 0.15f * float(i), x1 = x0 + 0.15f;
        const auto y = [](float x) { return 0.8f - 1.5f * (x + 0.9f) * (x + 0.9f) / 3.2f; };
        lines.push_back({x0, y(x0), 0, 0xBE2040FFu, 0, 0});
        lines.push_back({x1, y(x1), 0, 0xBE2040FFu, 1, 1});
    }
    // Its ends differ in colour, so flat and smooth shading give different pixels for this line.
    lines.push_back({-0.9f, -0.8f, 0, 0xFFFF0000u, 0, 0});
    lines.push_back({0.9f, -0.5f, 0, 0xFF00FF00u, 1, 1});
    for (ShadeMode shade : {ShadeMode::Flat, ShadeMode::Smooth})
    {
        device->SetShadeMode(shade);
        device->SetBlending(true);
        // All 26 vertices go in one call here; below, the same 13 lines go in 13 calls of two
        // vertices, in the same order, since blending depends on it.
        const QImage together = Render(97, 61, 0xFF808080u,
                                       [&] { device->Draw(PrimitiveKind::LineList, lines.data(), int(lines.size())); });
        const QImage apart = Render(97, 61, 0xFF808080u,
                                    [&]
                                    {
                                        for (std::size_t i = 0; i < lines.size(); i += 2)
                                        {
                                            device->Draw(PrimitiveKind::LineList, &lines[i], 2);
                                        }
                                    });
        EXPECT_TRUE(together == apart) << int(shade);
    }
    Reset();
}

// A frame drawn as a kept still part with the moving part over it gives the
// very pixels of the frame drawn whole, frame after frame, also where the
// moving part passes behind the front and when the still part changes; the
// window is asked to show only the parts that changed.
TEST_F(RasterDeviceTest, LayeredFramesAreTheWholeFramesAndShowOnlyWhatChanged)
{
    // Keeps the latest frame and the parts reported as changed, for comparison with a frame drawn
    // whole.
    class Sink : public QWidget, public FrameSink
    {
    public:
        // A frame shown without parts counts as changed everywhere, so both routes fill the same
        // two fields.
        void ShowFrame(const QImage& frame) override { ShowFrameParts(frame, {frame.rect()}); }
        void ShowFrameParts(const QImage& frame, const std::vector<QRect>& parts) override
        {
            // A deep copy, so the picture compared below can't change when the device draws again.
            shown = frame.copy();
            changed = parts;
        }
        QImage shown;
        std::vector<QRect> changed;
    };
    Sink sink;
    sink.resize(120, 80);
    const auto chain = device->CreateSwapChain(WindowRef(&sink));
    ASSERT_TRUE(chain);
    const auto square = [](float x, float y, float half, std::uint32_t colour)
    {
        return std::vector<TexturedVertex>{{x, y, 0, colour, 0, 0},
                                           {x - half, y + half, 0, colour, 0, 0},
                                           {x - half, y - half, 0, colour, 0, 0},
                                           {x + half, y - half, 0, colour, 0, 0},
                                           {x + half, y + half, 0, colour, 0, 0},
                                           {x - half, y + half, 0, colour, 0, 0}};
    };
    std::uint32_t backdrop = 0xFF204060u;
    // Takes the backdrop by reference, so the new colour set at frame 12 reaches both the layered
    // and the whole drawing.
    const auto drawStill = [&] { DrawFan(FullRectangle(backdrop, 0xFFA0C0E0u)); };
    const auto drawFront = [&] { DrawFan(square(0.0f, 0.0f, 0.25f, 0xFF505050u)); };
    const auto drawMoving = [&](int frame)
    {
        // The square moves from -0.9 to 0.9 in 19 frames. The front spans -0.25 to 0.25, so at
        // frames 8 to 10 (x from -0.1 to 0.1) the square of half width 0.08 is wholly behind it.
        const float x = -0.9f + 0.1f * float(frame);
        DrawFan(square(x, 0.1f, 0.08f, 0xFFFFFF00u));
        device->SetBlending(true);
        const TexturedVertex line[2] = {{x, -0.5f, 0, 0x80FF00FFu, 0, 0}, {x + 0.2f, -0.7f, 0, 0x80FF00FFu, 1, 1}};
        device->Draw(PrimitiveKind::LineList, line, 2);
        // Switched off again because the squares and the next still part are drawn opaque.
        device->SetBlending(false);
    };
    QImage before;
    for (int frame = 0; frame < 19; ++frame)
    {
        SCOPED_TRACE(frame);
        if (frame == 12)
        {
            backdrop = 0xFF602040u;
        }
        // The key stands for the still part's content. It has to change whenever that content
        // does, or the old backdrop would be kept.
        const std::uint64_t key = backdrop;
        // Needed in every frame, since the whole rendering below leaves the device on a target of
        // its own.
        device->SetRenderTarget(chain->BackBuffer());
        device->BeginScene();
        // A true result asks for the still part to be drawn; otherwise the kept one is used and
        // the clear is skipped with it.
        if (device->BeginStill(key))
        {
            device->Clear(black);
            drawStill();
            drawFront();
        }
        device->BeginMoving();
        drawMoving(frame);
        // The front is part of the still picture already, but the moving part has just been drawn
        // over it, so it is drawn once more on top.
        device->BeginFront();
        drawFront();
        device->BeginMoving();
        device->EndScene();
        chain->Present();

        // Uses the same device between two layered frames, so what the chain keeps must also
        // survive drawing to another target. This order, still, moving, front, is the reference.
        const QImage whole = Render(120, 80, black,
                                    [&]
                                    {
                                        drawStill();
                                        drawMoving(frame);
                                        drawFront();
                                    });
        ASSERT_TRUE(sink.shown == whole);
        // Every pixel that changed lies in a part shown again.
        if (!before.isNull())
        {
            for (int y = 0; y < whole.height(); ++y)
            {
                for (int x = 0; x < whole.width(); ++x)
                {
                    // Unchanged pixels are skipped: a part may cover more than what changed, but
                    // not less.
                    if (before.pixel(x, y) == whole.pixel(x, y))
                    {
                        continue;
                    }
                    bool inside = false;
                    for (const QRect& part : sink.changed)
                    {
                        inside = inside || part.contains(x, y);
                    }
                    ASSERT_TRUE(inside) << x << ", " << y;
                }
            }
        }
        // Once both images hold the still part, far less than the whole.
        if (frame >= 2 && frame != 12 && frame != 13)
        {
            qint64 area = 0;
            for (const QRect& part : sink.changed)
            {
                // Overlapping parts count twice, so the sum reflects the work of showing them. The
                // limit is 9600 / 4 = 2400 pixels.
                area += qint64(part.width()) * part.height();
            }
            EXPECT_LT(area, 120 * 80 / 4);
        }
        // Equal to what the window shows, as asserted above, so it serves as the previous picture
        // for the next frame.
        before = whole;
    }
}
