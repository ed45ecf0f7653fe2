#include "FanCache.h"
#include "RasterDevice.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int width = 64;
constexpr int height = 48;

// A corner in target pixels.
struct Corner
{
    float x, y;
    std::uint32_t color;
};

struct FanCase
{
    std::string name;
    std::vector<Corner> corners;
    bool smooth;
};

std::vector<Corner> Circle(float x, float y, float radius, int rimCount, bool clockwise)
{
    // A hero's body part: dark rim, lighter centre, the rim closed.
    std::vector<Corner> fan{{x, y, 0xFF461E0Fu}};
    for (int k = 0; k < rimCount; ++k)
    {
        const double angle = (clockwise ? -1.0 : 1.0) * 6.283185307179586 * k / rimCount;
        fan.push_back({x + radius * float(std::cos(angle)), y + radius * float(std::sin(angle)), 0xFF320F0Au});
    }
    fan.push_back(fan[1]);
    return fan;
}

// A limb's part turned by the given angle, shaded flat or smooth.
std::vector<Corner> Box(float x, float y, float halfWidth, float halfHeight, double turn)
{
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const auto at = [&](float dx, float dy, std::uint32_t color)
    {
        return Corner{x + float(c * dx - s * dy), y + float(s * dx + c * dy), color};
    };
    return {at(0, 0, 0xFF461E0Fu),
            at(-halfWidth, halfHeight, 0xFF320F0Au),
            at(-halfWidth, -halfHeight, 0xFF320F0Au),
            at(halfWidth, -halfHeight, 0xFF320F0Au),
            at(halfWidth, halfHeight, 0xFF320F0Au),
            at(-halfWidth, halfHeight, 0xFF320F0Au)};
}

const std::vector<FanCase> fanCases = {
    {"hero circle", Circle(20.3f, 17.7f, 11.6f, 38, false), true},
    {"circle on pixel edges", Circle(20.5f, 15.5f, 8.0f, 38, false), true},
    {"mirrored circle", Circle(33.2f, 21.9f, 9.3f, 38, true), true},
    {"clipped at every edge", Circle(31.7f, 23.2f, 45.0f, 18, false), true},
    {"clipped left and top", Circle(-2.6f, -1.3f, 10.4f, 18, false), true},
    {"clipped right and bottom", Circle(61.4f, 46.2f, 7.7f, 18, true), true},
    {"turned limb", Box(40.2f, 12.6f, 3.1f, 9.4f, 0.52), true},
    {"flat limb", Box(12.8f, 30.1f, 2.2f, 7.9f, -1.1), false},
    {"thin sliver", {{2.0f, 3.0f, 0xFF102030u}, {60.0f, 3.4f, 0xFFF0E0D0u}, {60.0f, 3.9f, 0xFF80FF00u}}, true},
    {"one pixel", {{10.2f, 10.2f, 0xFFFF0000u}, {10.9f, 10.3f, 0xFF00FF00u}, {10.4f, 10.9f, 0xFF0000FFu}}, true},
    // Triangles overlap: the later one must stay on top.
    {"folded fan",
     {{30.0f, 24.0f, 0xFFFFFFFFu},
      {50.0f, 10.0f, 0xFFFF0000u},
      {10.0f, 12.0f, 0xFF00FF00u},
      {52.0f, 30.0f, 0xFF0000FFu},
      {8.0f, 40.0f, 0xFFFFFF00u}},
     false},
};

std::vector<TexturedVertex> Vertices(const std::vector<Corner>& corners)
{
    // Target pixels to the device's -1..1 square.
    std::vector<TexturedVertex> vertices;
    for (const Corner& c : corners)
    {
        vertices.push_back({2.0f * c.x / width - 1.0f, 1.0f - 2.0f * c.y / height, 0.0f, c.color, 0.0f, 0.0f});
    }
    return vertices;
}

// A backdrop that differs pixel by pixel, so a pixel left unwritten shows.
std::vector<Corner> Backdrop(std::uint32_t tint)
{
    return {{0, 0, tint}, {64, 0, 0xFF00FF40u}, {64, 48, 0xFF4000FFu}, {0, 48, 0xFFFF4000u}};
}

// One frame of the backdrop with the fan over it.
QImage Frame(RasterDevice& device, SwapChain& chain, std::uint32_t tint, const FanCase& fan, bool blend)
{
    device.SetRenderTarget(chain.BackBuffer());
    device.BeginScene();
    device.Clear(0xFF000000u);
    device.SetFillMode(FillMode::Solid);
    device.SetShadeMode(ShadeMode::Smooth);
    device.SetBlending(false);
    const auto backdrop = Vertices(Backdrop(tint));
    device.Draw(PrimitiveKind::TriangleFan, backdrop.data(), int(backdrop.size()));
    device.SetShadeMode(fan.smooth ? ShadeMode::Smooth : ShadeMode::Flat);
    device.SetBlending(blend);
    const auto vertices = Vertices(fan.corners);
    device.Draw(PrimitiveKind::TriangleFan, vertices.data(), int(vertices.size()));
    device.EndScene();
    chain.Present();
    return chain.LastFrame().copy();
}

// The same frame from a device that has kept nothing.
QImage FreshFrame(std::uint32_t tint, const FanCase& fan, bool blend)
{
    const auto device = CreateRasterDevice();
    const auto chain = device->CreateOffscreenSwapChain(width, height);
    return Frame(*device, *chain, tint, fan, blend);
}
} // namespace

// A fan drawn frame after frame is copied back from what was kept: the
// pixels are those of a fresh fill, over a backdrop that changes too, and
// nothing beyond the fan is touched. Blended fans are drawn over whatever
// lies under them, so they show a changed backdrop through.
TEST(KeptFanTest, AStillFanDrawsTheSamePixelsAsAFreshFill)
{
    for (const bool blend : {false, true})
    {
        for (FanCase fan : fanCases)
        {
            if (blend)
            {
                for (Corner& corner : fan.corners)
                {
                    corner.color = (corner.color & 0x00FFFFFFu) | 0x90000000u;
                }
            }
            const auto device = CreateRasterDevice();
            const auto chain = device->CreateOffscreenSwapChain(width, height);
            for (int frame = 0; frame < 6; ++frame)
            {
                const std::uint32_t tint = frame < 4 ? 0xFF203040u : 0xFFC0A080u;
                const QImage shown = Frame(*device, *chain, tint, fan, blend);
                ASSERT_EQ(shown, FreshFrame(tint, fan, blend))
                    << fan.name << (blend ? ", blended" : "") << ", frame " << frame;
            }
        }
    }
}

// The same corners mean the same fill only with the same shading and
// target size; a fan that moves by the least step is filled anew.
TEST(KeptFanTest, KeptPixelsAreUsedOnlyForTheSameFill)
{
    const FanCase& circle = fanCases[0];
    const auto device = CreateRasterDevice();
    const auto chain = device->CreateOffscreenSwapChain(width, height);
    const auto wider = device->CreateOffscreenSwapChain(width + 7, height);
    FanCase flat = circle;
    flat.smooth = false;
    FanCase nudged = circle;
    nudged.corners[3].x = std::nextafter(nudged.corners[3].x, 100.0f);
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(*device, *chain, 0xFF203040u, circle, false);
    }
    for (const FanCase* fan : std::vector<const FanCase*>{&flat, &nudged, &circle})
    {
        ASSERT_EQ(Frame(*device, *chain, 0xFF203040u, *fan, false), FreshFrame(0xFF203040u, *fan, false))
            << fan->name << (fan->smooth ? "" : ", flat");
    }
    const auto freshWider = CreateRasterDevice();
    const auto freshChain = freshWider->CreateOffscreenSwapChain(width + 7, height);
    EXPECT_EQ(Frame(*device, *wider, 0xFF203040u, circle, false),
              Frame(*freshWider, *freshChain, 0xFF203040u, circle, false));
}

// What is kept: a fan seen in one of the last frames, from its next
// drawing on; one that moves every frame is never kept, nor one drawn twice
// in one frame only, and one left undrawn for a while is forgotten.
TEST(KeptFanTest, OnlyFansThatStandStillAreKept)
{
    QImage target(width, height, QImage::Format_RGB32);
    FanCache cache;
    std::vector<ScreenVertex> still{{5.0f, 5.0f, 0xFF0000FFu}, {20.0f, 6.0f, 0xFF0000FFu}, {9.0f, 30.0f, 0xFF00FF00u}};
    const auto drawn = [&](const std::vector<ScreenVertex>& fan)
    {
        if (cache.Replay(fan.data(), int(fan.size()), true, target))
        {
            return true;
        }
        std::vector<PixelRun> runs;
        TriangleFiller(target).Fill(fan[0], fan[1], fan[2], true, 0, false, &runs);
        if (cache.Wanted())
        {
            cache.Keep(runs, target);
        }
        return false;
    };
    std::vector<bool> replayed;
    std::vector<bool> movingReplayed;
    std::vector<ScreenVertex> moving = still;
    for (int frame = 0; frame < 5; ++frame)
    {
        replayed.push_back(drawn(still));
        // A twin in the same frame (a pair of limbs at rest) is no sign of standing still.
        if (frame == 0)
        {
            drawn(still);
        }
        for (ScreenVertex& corner : moving)
        {
            corner.x += 0.25f;
        }
        movingReplayed.push_back(drawn(moving));
        cache.EndFrame();
    }
    EXPECT_EQ(replayed, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(movingReplayed, std::vector<bool>(5, false));
    for (int frame = 0; frame < 8; ++frame)
    {
        cache.EndFrame();
    }
    EXPECT_FALSE(drawn(still));
}
