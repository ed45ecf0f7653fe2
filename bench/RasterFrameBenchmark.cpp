// Frames of a match with a bunch in flight, drawn by the raster device with
// the game's own pictures into images the size of the opening window's two
// views: CPU per frame of both views, drawn whole (with and without the
// fingerprint pass that tells an unchanged frame), and drawn as the views
// draw them, the kept still part with the moving part over it, without and
// with the guidance's load (the last throws' paths, the turn line and a
// power and angle line whose numbers change every frame). Needs no display.
#include "FingerprintingDevice.h"
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessMatch.h"
#include "RasterDevice.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
struct View
{
    const HZR_BoundingBox* box = nullptr;
    std::shared_ptr<SwapChain> chain;
};

class FlightScene
{
public:
    FlightScene()
    {
        std::filesystem::current_path(JAXO_SOURCE_DIR "/assets");
        HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
        graphics.ReleaseContext();
        graphics.SetRenderer(Renderer::Raster);
        graphics.CreateGraphicsContext(WindowRef());
        front = dynamic_cast<FingerprintingDevice*>(graphics.GetDevice());
        match = std::make_unique<HeadlessMatch>();
        CGameWorld& world = match->World();
        // The sizes the opening window gives the views.
        auto& raster = dynamic_cast<RasterDevice&>(front->Inner());
        views[0] = {&world.worldViewBox, raster.CreateOffscreenSwapChain(990, 300)};
        views[1] = {&world.editorViewBox, raster.CreateOffscreenSwapChain(578, 350)};
        // Into the first flight, some way along.
        for (int tick = 0, flightTicks = 0; tick < 4000 && flightTicks < 12; ++tick)
        {
            match->Tick();
            flightTicks += world.state == GameState::Flying ? 1 : 0;
        }
    }

    ~FlightScene()
    {
        match.reset();
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        HZRD3D_GraphicsSystem::GetInstance().SetRenderer(Renderer::OpenGl);
    }

    bool InFlight() const { return match->World().state == GameState::Flying && match->World().banana; }

    void Frame(bool fingerprint)
    {
        CGameWorld& world = match->World();
        for (View& view : views)
        {
            SetView(view);
            if (fingerprint)
            {
                front->BeginFingerprint(view.chain->BackBuffer()->Width(), view.chain->BackBuffer()->Height());
                world.Draw(helper);
                benchmark::DoNotOptimize(front->EndFingerprint());
            }
            front->SetRenderTarget(view.chain->BackBuffer());
            front->BeginScene();
            front->Clear(0x00CCCCCCu);
            world.Draw(helper);
            front->EndScene();
            view.chain->Present();
        }
    }

    // As a view draws a frame: both parts fingerprinted, the still part
    // kept, the moving part drawn over it; guided adds the guidance's load.
    void LayeredFrame(bool guided)
    {
        ++frames;
        for (View& view : views)
        {
            SetView(view);
            front->BeginFingerprint(view.chain->BackBuffer()->Width(), view.chain->BackBuffer()->Height());
            DrawStill(guided);
            front->BeginMoving();
            DrawMoving(guided);
            const FrameFingerprint fingerprint = front->EndFingerprint();
            front->SetRenderTarget(view.chain->BackBuffer());
            front->BeginScene();
            if (front->BeginStill(fingerprint.still))
            {
                front->Clear(0x00CCCCCCu);
                DrawStill(guided);
            }
            front->BeginMoving();
            DrawMoving(guided);
            front->EndScene();
            view.chain->Present();
        }
    }

    // Two parabolas across the level, as finished throws leave.
    void MakePaths()
    {
        for (int side = 0; side < 2; ++side)
        {
            const float direction = side == 0 ? 1.0f : -1.0f;
            for (int i = 0; i < 120; ++i)
            {
                const float t = float(i) / 40.0f;
                paths[side].push_back(
                    Vec3(direction * (-110.0f + 70.0f * t), -20.0f + 60.0f * t - 20.0f * t * t, 0.0f));
            }
        }
    }

private:
    void SetView(const View& view)
    {
        const HZR_BoundingBox& box = *view.box;
        const Vec3 c = box.GetCenter();
        front->SetMatrix(MatrixKind::View,
                         Matrix4::Multiply(Matrix4::Translation(-c.x, -c.y, 0.0f),
                                           Matrix4::Scaling(2.0f / box.Width(), 2.0f / box.Height(), 1.0f)));
    }

    void DrawStill(bool guided)
    {
        CGameWorld& world = match->World();
        world.DrawBackdrop(helper);
        if (guided)
        {
            // Both players' last throws, faint, as the guidance draws them.
            helper.SetBlending(true);
            helper.SetShadeMode(0);
            for (const std::vector<Vec3>* path : {&paths[0], &paths[1]})
            {
                helper.SetFillColor(HZR_Color::FromRGBA(60, 120, 255, 190));
                helper.DrawPolyline(*path);
            }
            helper.SetBlending(false);
        }
        world.DrawFront(helper);
    }

    void DrawMoving(bool guided)
    {
        CGameWorld& world = match->World();
        world.DrawMoving(helper);
        if (front->BeginFront())
        {
            world.DrawFront(helper);
        }
        front->BeginMoving();
        if (guided)
        {
            wchar_t line[64];
            std::swprintf(line, sizeof line / sizeof line[0], L"Power %.1f / 10   Angle %d\u00b0",
                          double(frames % 90) / 10.0 + 1.0, int(frames % 80));
            helper.DrawText(L"Player 1: throw", 20, HZR_Color::FromRGBA(80, 160, 255, 255), 289, 20);
            helper.DrawText(line, 16, HZR_Color::FromRGBA(255, 255, 255, 255), 289, 120);
        }
    }

    FingerprintingDevice* front = nullptr;
    HZRD3D_DrawHelper helper;
    std::unique_ptr<HeadlessMatch> match;
    View views[2];
    std::vector<Vec3> paths[2];
    long long frames = 0;

};

void FlightFrames(benchmark::State& state, bool fingerprint)
{
    FlightScene scene;
    if (!scene.InFlight())
    {
        state.SkipWithError("the match reached no flight");
        return;
    }
    for (auto _ : state)
    {
        scene.Frame(fingerprint);
    }
}

void BM_RasterFlightFrame(benchmark::State& state)
{
    FlightFrames(state, false);
}
BENCHMARK(BM_RasterFlightFrame);

void BM_RasterFlightFrameWithFingerprint(benchmark::State& state)
{
    FlightFrames(state, true);
}
BENCHMARK(BM_RasterFlightFrameWithFingerprint);

void LayeredFrames(benchmark::State& state, bool guided)
{
    FlightScene scene;
    if (!scene.InFlight())
    {
        state.SkipWithError("the match reached no flight");
        return;
    }
    scene.MakePaths();
    for (auto _ : state)
    {
        scene.LayeredFrame(guided);
    }
}

void BM_RasterFlightFrameLayered(benchmark::State& state)
{
    LayeredFrames(state, false);
}
BENCHMARK(BM_RasterFlightFrameLayered);

void BM_RasterFlightFrameLayeredGuided(benchmark::State& state)
{
    LayeredFrames(state, true);
}
BENCHMARK(BM_RasterFlightFrameLayeredGuided);
} // namespace

int main(int argc, char** argv)
{
    // Texts need an application's fonts, nothing needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
