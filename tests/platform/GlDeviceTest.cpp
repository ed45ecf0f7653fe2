#include "FrameSink.h"
#include "GlFont.h"
#include "RenderDevice.h"
#include "TestImageFiles.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
class SinkWindow : public QWidget, public FrameSink
{
public:
    SinkWindow(int width, int height) { resize(width, height); }
    void ShowFrame(const QImage& frame) override
    {
        ++frames;
        shown = frame;
    }

    int frames = 0;
    QImage shown;
};

constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t white = 0xFFFFFFFF;

// A disc around the origin as a fan: centre, rim vertices from angle 0
// counter-clockwise, and the first rim vertex again.
std::vector<TexturedVertex> Disc(float radius, std::uint32_t centre, std::uint32_t rim, int count = 40)
{
    std::vector<TexturedVertex> fan{{0, 0, 0, centre, 0.5f, 0.5f}};
    const float step = 2.0f * std::numbers::pi_v<float> / float(count - 2);
    for (int k = 0; k < count - 2; ++k)
    {
        const float c = std::cos(float(k) * step);
        const float s = std::sin(float(k) * step);
        fan.push_back({radius * c, radius * s, 0, rim, 0.5f + 0.5f * c, 0.5f - 0.5f * s});
    }
    fan.push_back(fan[1]);
    return fan;
}

// The whole target as a fan with the image upright (top row at v = 0).
std::vector<TexturedVertex> FullRectangle(std::uint32_t colour)
{
    return {{0, 0, 0, colour, 0.5f, 0.5f}, {-1, 1, 0, colour, 0, 0}, {-1, -1, 0, colour, 0, 1},
            {1, -1, 0, colour, 1, 1},      {1, 1, 0, colour, 1, 0},  {-1, 1, 0, colour, 0, 0}};
}

// The brightest red in the square of the given radius around a pixel.
int MaxRedAround(const QImage& frame, int x, int y, int radius = 1)
{
    int best = 0;
    for (int j = y - radius; j <= y + radius; ++j)
    {
        for (int i = x - radius; i <= x + radius; ++i)
        {
            best = std::max(best, qRed(frame.pixel(i, j)));
        }
    }
    return best;
}

void ExpectColour(const QImage& frame, int x, int y, QRgb expected, int tolerance = 2)
{
    const QRgb actual = frame.pixel(x, y);
    const auto near = [&](int a, int b)
    {
        return std::abs(a - b) <= tolerance;
    };
    EXPECT_TRUE(near(qRed(actual), qRed(expected)) && near(qGreen(actual), qGreen(expected)) &&
                near(qBlue(actual), qBlue(expected)) && near(qAlpha(actual), qAlpha(expected)))
        << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected " << expected;
}
} // namespace

class GlDeviceTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        {
            unavailable = "no display (run under xvfb-run)";
            return;
        }
        static int argc = 1;
        static char name[] = "platform_gl_test";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        device = CreateOpenGlDevice(WindowRef(), &unavailable);
    }

    static void TearDownTestSuite()
    {
        device.reset();
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        if (!device)
        {
            GTEST_SKIP() << "no OpenGL device: " << unavailable;
        }
        // States persist on the device: start each test from the defaults.
        device->SetFillMode(FillMode::Solid);
        device->SetShadeMode(ShadeMode::Smooth);
        device->SetBlending(false);
        device->SetPointSprites(false);
        device->UnbindTexture(0);
        for (MatrixKind kind : {MatrixKind::World, MatrixKind::View, MatrixKind::Projection})
        {
            device->SetMatrix(kind, Matrix4::Identity());
        }
    }

    // One frame into the window's swap chain: cleared, then drawn.
    static QImage Render(SwapChain& chain, std::uint32_t background, const std::function<void()>& draw)
    {
        device->SetRenderTarget(chain.BackBuffer());
        device->BeginScene();
        device->Clear(background);
        draw();
        device->EndScene();
        chain.Present();
        return chain.LastFrame();
    }

    static QImage Render(int width, int height, std::uint32_t background, const std::function<void()>& draw)
    {
        SinkWindow window(width, height);
        const auto chain = device->CreateSwapChain(WindowRef(&window));
        EXPECT_TRUE(chain);
        return chain ? Render(*chain, background, draw) : QImage();
    }

    static void DrawFan(const std::vector<TexturedVertex>& fan)
    {
        device->Draw(PrimitiveKind::TriangleFan, fan.data(), int(fan.size()));
    }

    static inline QApplication* app = nullptr;
    static inline std::shared_ptr<RenderDevice> device;
    static inline std::string unavailable;
};

TEST_F(GlDeviceTest, SmoothDiscIsLighterAtTheCentreAndFlatDiscTakesTheRimColour)
{
    const auto disc = Disc(0.9f, 0xFFE0E0E0, 0xFF202020);
    const QImage smooth = Render(201, 201, black, [&] { DrawFan(disc); });
    EXPECT_GT(qRed(smooth.pixel(100, 100)), 200);
    EXPECT_LT(qRed(smooth.pixel(180, 100)), 70);

    device->SetShadeMode(ShadeMode::Flat);
    const QImage flat = Render(201, 201, black, [&] { DrawFan(disc); });
    for (const auto& [x, y] : {std::pair{100, 100}, {140, 60}, {180, 100}, {100, 30}})
    {
        ExpectColour(flat, x, y, 0xFF202020, 0);
    }
}

TEST_F(GlDeviceTest, FlatFanTrianglesTakeTheirRimVertexColour)
{
    // Centre, then the corners from top-left counter-clockwise, as
    // rectangles are drawn; triangle i is coloured by vertex i + 1.
    const std::vector<TexturedVertex> fan = {{0, 0, 0, white, 0, 0},        {-1, 1, 0, 0xFFFF0000, 0, 0},
                                             {-1, -1, 0, 0xFF00FF00, 0, 0}, {1, -1, 0, 0xFF0000FF, 0, 0},
                                             {1, 1, 0, 0xFFFFFF00, 0, 0},   {-1, 1, 0, 0xFFFF0000, 0, 0}};
    device->SetShadeMode(ShadeMode::Flat);
    const QImage frame = Render(100, 100, black, [&] { DrawFan(fan); });
    ExpectColour(frame, 10, 50, 0xFFFF0000, 0); // left
    ExpectColour(frame, 50, 90, 0xFF00FF00, 0); // bottom
    ExpectColour(frame, 90, 50, 0xFF0000FF, 0); // right
    ExpectColour(frame, 50, 10, 0xFFFFFF00, 0); // top
}

TEST_F(GlDeviceTest, TextureReplacesVertexColourAndAlpha)
{
    TestImageFiles files;
    std::string error;
    const auto texture = device->LoadTexture(files.Save("q.png", TestImageFiles::Quadrants(64)), &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->Width(), 64);
    device->BindTexture(0, texture);
    const auto rectangle = FullRectangle(black);

    const QImage opaque = Render(200, 200, 0xFF808080, [&] { DrawFan(rectangle); });
    ExpectColour(opaque, 50, 50, 0xFFFF0000);
    ExpectColour(opaque, 150, 50, 0xFF00FF00);
    ExpectColour(opaque, 50, 150, 0xFF0000FF);
    ExpectColour(opaque, 150, 150, white);

    device->SetBlending(true);
    const QImage blended = Render(200, 200, 0xFF808080, [&] { DrawFan(rectangle); });
    ExpectColour(blended, 50, 50, 0xFFFF0000);
    ExpectColour(blended, 150, 150, qRgb(192, 192, 192), 3);

    device->UnbindTexture(0);
    const QImage untextured = Render(200, 200, 0xFF808080, [&] { DrawFan(rectangle); });
    ExpectColour(untextured, 50, 50, black);
}

TEST_F(GlDeviceTest, BlendingMixesSourceOverTarget)
{
    const auto rectangle = FullRectangle(0x80FF0000);
    device->SetBlending(true);
    const QImage blended = Render(50, 50, 0xFF0000FF, [&] { DrawFan(rectangle); });
    ExpectColour(blended, 25, 25, qRgb(128, 0, 127), 2);

    device->SetBlending(false);
    const QImage replaced = Render(50, 50, 0xFF0000FF, [&] { DrawFan(rectangle); });
    // Frames are opaque whatever alpha was drawn.
    ExpectColour(replaced, 25, 25, 0xFFFF0000, 1);
}

TEST_F(GlDeviceTest, FillModesShowSpokesAndPoints)
{
    struct Case
    {
        FillMode mode;
        bool centreLit;
        bool insideLit;
    };
    const auto disc = Disc(0.9f, white, white);
    for (const Case& c : {Case{FillMode::Solid, true, true}, Case{FillMode::Wireframe, true, false},
                          Case{FillMode::Point, true, false}})
    {
        device->SetFillMode(c.mode);
        const QImage frame = Render(201, 201, black, [&] { DrawFan(disc); });
        // The centre of the first triangle's span, halfway out.
        const float half = std::numbers::pi_v<float> / 38.0f;
        const int x = 100 + int(std::lround(45.0f * std::cos(half)));
        const int y = 100 - int(std::lround(45.0f * std::sin(half)));
        EXPECT_EQ(MaxRedAround(frame, 100, 100) == 255, c.centreLit) << int(c.mode);
        EXPECT_EQ(MaxRedAround(frame, x, y) == 255, c.insideLit) << int(c.mode);
    }
}

TEST_F(GlDeviceTest, WorldThenViewMapPositionsAndPointsTakeTheirSize)
{
    const PointVertex point{0, 0, 0, 6.0f, white};
    device->SetMatrix(MatrixKind::World, Matrix4::Translation(0.5f, 0.5f, 0));
    device->SetMatrix(MatrixKind::View, Matrix4::Scaling(0.5f, 0.5f, 1));
    const QImage frame = Render(200, 200, black, [&] { device->DrawPoints(&point, 1); });
    // (0.5, 0.5) scaled by a half: a quarter right and up of the centre.
    ExpectColour(frame, 122, 77, white, 0);
    ExpectColour(frame, 127, 72, white, 0);
    ExpectColour(frame, 130, 75, black, 0);
    ExpectColour(frame, 150, 50, black, 0);
}

TEST_F(GlDeviceTest, TextLandsInItsBandWithoutDisturbingStates)
{
    const auto font = device->CreateFont(40, 700, L"Rockwell");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->PixelHeight(), 40);
    const QString family = dynamic_cast<const GlFont&>(*font).Family();
    EXPECT_TRUE(family == "Rockwell" || family == "Roboto Slab") << family.toStdString();

    // World and view are ignored by text; blending stays as it was.
    device->SetMatrix(MatrixKind::World, Matrix4::Translation(0.5f, 0.5f, 0));
    device->SetMatrix(MatrixKind::View, Matrix4::Scaling(3, 3, 1));
    const auto rectangle = FullRectangle(0x80FF0000);
    const QImage frame = Render(400, 200, black,
                                [&]
                                {
                                    device->DrawText(*font, L"HOH", {-300, 60, 700, 100}, white);
                                    device->SetMatrix(MatrixKind::View, Matrix4::Identity());
                                    device->SetMatrix(MatrixKind::World, Matrix4::Scaling(1, 0.1f, 1));
                                    DrawFan(rectangle);
                                });

    int lit = 0;
    for (int y = 0; y < frame.height(); ++y)
    {
        for (int x = 0; x < frame.width(); ++x)
        {
            if (qGreen(frame.pixel(x, y)) > 128)
            {
                ++lit;
                EXPECT_TRUE(y >= 60 && y < 100 && x > 100 && x < 300) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(lit, 100);
    // The strip drawn after the text is unblended.
    ExpectColour(frame, 10, 100, 0xFFFF0000, 1);
}

// On a light background the letters keep their colour inside a darker rim
// that hugs them.
TEST_F(GlDeviceTest, TextKeepsItsColourInsideADarkRim)
{
    const auto font = device->CreateFont(40, 700, L"Rockwell");
    ASSERT_TRUE(font);
    const QImage frame = Render(400, 200, 0xFFC8C8C8,
                                [&] {
                                    device->DrawText(*font, L"HOH", {-300, 60, 700, 100}, 0xFF00FF00);
                                });

    int fill = 0;
    int rim = 0;
    for (int y = 0; y < frame.height(); ++y)
    {
        for (int x = 0; x < frame.width(); ++x)
        {
            const QRgb pixel = frame.pixel(x, y);
            if (qRed(pixel) < 8 && qGreen(pixel) > 247 && qBlue(pixel) < 8)
            {
                ++fill;
            }
            else if (std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 150)
            {
                ++rim;
                EXPECT_TRUE(y >= 56 && y < 104 && x > 96 && x < 304) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(fill, 100);
    EXPECT_GT(rim, 50);
}

TEST_F(GlDeviceTest, EachSwapChainShowsItsOwnPicture)
{
    SinkWindow first(120, 80);
    SinkWindow second(90, 60);
    const auto firstChain = device->CreateSwapChain(WindowRef(&first));
    const auto secondChain = device->CreateSwapChain(WindowRef(&second));
    ASSERT_TRUE(firstChain && secondChain);

    const auto disc = Disc(0.5f, white, white);
    for (int round = 0; round < 2; ++round)
    {
        Render(*firstChain, 0xFFFF0000, [] {});
        Render(*secondChain, 0xFF00FF00, [&] { DrawFan(disc); });
    }
    const QImage a = firstChain->LastFrame();
    const QImage b = secondChain->LastFrame();
    ASSERT_EQ(a.size(), QSize(120, 80));
    ASSERT_EQ(b.size(), QSize(90, 60));
    ExpectColour(a, 60, 40, 0xFFFF0000, 0);
    ExpectColour(b, 5, 5, 0xFF00FF00, 0);
    ExpectColour(b, 45, 30, white, 0);
    EXPECT_EQ(first.frames, 2);
    EXPECT_EQ(second.frames, 2);
    EXPECT_EQ(second.shown, b);
}

TEST_F(GlDeviceTest, GoneOrEmptyWindowsAndBadFilesFailQuietly)
{
    auto* window = new QWidget;
    window->resize(40, 30);
    const WindowRef ref(window);
    const auto chain = device->CreateSwapChain(ref);
    ASSERT_TRUE(chain);
    window->resize(40, 0);
    EXPECT_EQ(device->CreateSwapChain(ref), nullptr);
    delete window;
    EXPECT_EQ(device->CreateSwapChain(ref), nullptr);
    // Presenting into a window that is gone still keeps the frame.
    EXPECT_EQ(Render(*chain, 0xFF0000FF, [] {}).pixel(1, 1), 0xFF0000FFu);

    TestImageFiles files;
    for (const std::string& path : {files.Path("missing.png"), files.Corrupt("corrupt.jpg")})
    {
        std::string error;
        EXPECT_EQ(device->LoadTexture(path, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}
