// One frame of the level and two heroes through the device draw helper on
// the headless device (recording off): time per frame and heap allocations
// per frame, counted by a replaced global operator new.
#include "AllocationCounter.h"
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HZR_PrimitiveCircle.h"
#include "HZR_PrimitiveList.h"
#include "HZR_PrimitiveRectangleXY.h"
#include "HZR_SceneNode.h"
#include "HeadlessDevice.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// Hands back a raw pointer the caller must give an owner. With no texture name the circle keeps
// its plain fill colour.
HZR_PrimitiveCircle* Circle(float x, float y, float radius, const std::wstring& texture = {})
{
    auto* circle = new HZR_PrimitiveCircle;
    circle->SetCenter(x, y, 0);
    circle->SetRadius(radius);
    circle->SetFillColor(HZR_Color::FromRGBA(120, 80, 40, 255));
    if (!texture.empty())
    {
        circle->SetTextureName(texture);
        circle->SetTextured(true);
    }
    return circle;
}

// The two points are opposite corners at z 0; ownership is as for Circle.
HZR_PrimitiveRectangleXY* Rectangle(float x1, float y1, float x2, float y2, const std::wstring& texture = {})
{
    auto* rectangle = new HZR_PrimitiveRectangleXY;
    rectangle->SetCorners(x1, y1, 0, x2, y2, 0);
    rectangle->SetFillColor(HZR_Color::FromRGBA(40, 160, 40, 255));
    if (!texture.empty())
    {
        rectangle->SetTextureName(texture);
        rectangle->SetTextured(true);
    }
    return rectangle;
}

// A stand-in for a hero: a body list of five circles and four limbs, each
// with three primitives and a child (palm or foot) with a circle.
std::unique_ptr<HZR_SceneNode> Hero(float x)
{
    auto hero = std::make_unique<HZR_SceneNode>(L"Hero", nullptr);
    auto* body = new HZR_PrimitiveList;
    for (int i = 0; i < 5; ++i)
    {
        // Centres at y 0, 2, 4, 6 and 8 with radius 3, so neighbours overlap.
        body->Add(Circle(0, 2.0f * static_cast<float>(i), 3));
    }
    hero->SetPrimitive(body);
    HZR_Transform place;
    place.SetTranslation(x, 10, 0);
    hero->SetTransform(place);
    for (int limb = 0; limb < 4; ++limb)
    {
        auto* node = new HZR_SceneNode(L"Limb", hero.get());
        auto* parts = new HZR_PrimitiveList;
        parts->Add(Rectangle(-0.5f, 0, 0.5f, 3));
        parts->Add(Circle(0, 0, 0.8f));
        parts->Add(Rectangle(-0.4f, 3, 0.4f, 6));
        node->SetPrimitive(parts);
        HZR_Transform swing;
        swing.SetPivot(0, 0, 0);
        swing.SetRotation(20.0f * static_cast<float>(limb));
        // The four limbs land at (2, 6), (2, 0), (-2, 6) and (-2, 0), with rotations 0, 20, 40 and
        // 60.
        swing.SetTranslation(limb < 2 ? 2.0f : -2.0f, limb % 2 == 0 ? 6.0f : 0.0f, 0);
        node->SetTransform(swing);
        auto* end = new HZR_SceneNode(L"End", node);
        end->SetPrimitive(Circle(0, 6, 1));
        node->AddChild(end);
        hero->AddChild(node);
    }
    return hero;
}

// The fixed scene each frame draws. A hero has 5 body circles and 4 limbs of 3 + 1 shapes, 21 in
// all, so two heroes, 13 platforms, the background and the rock make 57 shapes.
struct Level
{
    std::unique_ptr<HZR_PrimitiveRectangleXY> background{Rectangle(-132, -40, 132, 40, L"bg.jpg")};
    HZR_PrimitiveList platforms;
    std::unique_ptr<HZR_PrimitiveCircle> rock{Circle(0, -10, 40, L"rock.jpg")};
    std::unique_ptr<HZR_SceneNode> hero1 = Hero(-60);
    std::unique_ptr<HZR_SceneNode> hero2 = Hero(60);

    Level()
    {
        for (int i = 0; i < 13; ++i)
        {
            // Starts run from -120 to 120 in steps of 20, each platform 12 wide with a gap of 8;
            // the last ends at 132, the background's right edge.
            const float x = -120.0f + 20.0f * static_cast<float>(i);
            platforms.Add(Rectangle(x, -30, x + 12, -28));
        }
    }

    void Draw(HZRD3D_DrawHelper& helper)
    {
        const int level = helper.GetDetailLevel();
        // Each frame starts from a reset stack, so no transform carries over from the frame
        // before.
        helper.ResetMatrixStack();
        helper.PushMatrix();
        background->Draw(level, &helper);
        platforms.Draw(level, &helper);
        hero1->Draw(level, &helper);
        hero2->Draw(level, &helper);
        rock->Draw(level, &helper);
        helper.PopMatrix();
    }
};

// Used for both the untimed first frame and the timed ones, so their allocation counts compare the
// same work.
void Frame(RenderDevice& device, SwapChain& chain, Level& level, HZRD3D_DrawHelper& helper)
{
    device.SetRenderTarget(chain.BackBuffer());
    device.BeginScene();
    device.Clear(0xFFCCCCCCu);
    level.Draw(helper);
    device.EndScene();
    chain.Present();
}

// Draws one frame ahead of the timed loop, so that one-time allocations are reported on their own
// and not spread over the per-frame figure.
void BM_LevelFrame(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto previous = std::filesystem::current_path();
    // The pictures are saved under the same bare names the level gives its textures, so the
    // working directory has to move before the saves and the first draw.
    std::filesystem::current_path(dir.path().toStdString());
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(0xFF336633u);
    image.save("bg.jpg");
    image.save("rock.jpg");

    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    // The library may call this function several times to settle on an iteration count, while the
    // graphics system is one shared instance; each call therefore lets go of the context held so
    // far.
    graphics.ReleaseContext();
    const auto device = graphics.CreateHeadlessContext();
    device->SetRecording(false);
    const auto chain = device->CreateOffscreenSwapChain(660, 200);
    HZRD3D_DrawHelper helper;
    Level level;
    // The first frame loads the textures and makes the matrix stack.
    const long long beforeFirst = AllocationCount();
    Frame(*device, *chain, level, helper);
    const long long firstFrame = AllocationCount() - beforeFirst;
    // Only the background and the rock have textures, hence two.
    if (graphics.GetTextureCount() != 2)
    {
        state.SkipWithError("textures did not load");
    }

    // Both starting values are read after the first frame, which keeps its draws and allocations
    // out of the averages.
    const int drawsBefore = device->DrawCalls();
    const long long before = AllocationCount();
    for (auto _ : state)
    {
        Frame(*device, *chain, level, helper);
    }
    // Read before the counters are filled, since adding a counter allocates too and would be
    // counted.
    const long long after = AllocationCount();
    const auto frames = static_cast<double>(state.iterations());
    // Averaged over the timed frames: 500 allocations in 100 frames give 5.
    state.counters["allocs/frame"] = static_cast<double>(after - before) / frames;
    state.counters["allocs/first frame"] = static_cast<double>(firstFrame);
    state.counters["draws/frame"] = static_cast<double>(device->DrawCalls() - drawsBefore) / frames;

    graphics.ReleaseContext();
    // Leaves the temporary folder before dir goes out of scope and removes it.
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_LevelFrame);
} // namespace

BENCHMARK_MAIN();
