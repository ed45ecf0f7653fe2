// Frames of a match with a bunch in flight, drawn by the raster device with
// the game's own pictures into images the size of the opening window's two
// views: CPU per frame of both views, with and without the fingerprint pass
// that tells an unchanged frame. Needs no display.
#include "FingerprintingDevice.h"
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessMatch.h"
#include "RasterDevice.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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
            const HZR_BoundingBox& box = *view.box;
            const Vec3 c = box.GetCenter();
            front->SetMatrix(
                MatrixKind::View,
                Matrix4::Multiply(Matrix4::Translation(-c.x, -c.y, 0.0f),
                                  Matrix4::Scaling(2.0f / box.Width(), 2.0f / box.Height(), 1.0f)));
            if (fingerprint)
            {
                front->BeginFingerprint();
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

private:
    FingerprintingDevice* front = nullptr;
    HZRD3D_DrawHelper helper;
    std::unique_ptr<HeadlessMatch> match;
    View views[2];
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
