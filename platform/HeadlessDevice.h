#pragma once

#include "DeviceMatrices.h"
#include "RecordedCall.h"
#include "RenderDevice.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class HeadlessSwapChain;

// A device that draws nothing and needs no display: it records every call
// with the state in force, so tests can check vertex streams, states and
// transforms. With recording off no call allocates.
class HeadlessDevice : public RenderDevice, public std::enable_shared_from_this<HeadlessDevice>
{
public:
    HeadlessDevice();

    std::shared_ptr<SwapChain> CreateSwapChain(const WindowRef& window) override;
    // A swap chain without a window, for tests and benchmarks; null for an
    // empty size.
    std::shared_ptr<SwapChain> CreateOffscreenSwapChain(int width, int height);

    void SetRenderTarget(const std::shared_ptr<RenderSurface>& target) override;
    void BeginScene() override;
    void EndScene() override;
    void Clear(std::uint32_t color) override;

    void SetMatrix(MatrixKind kind, const Matrix4& matrix) override;
    const Matrix4& GetMatrix(MatrixKind kind) const override;
    void SetFillMode(FillMode mode) override;
    void SetShadeMode(ShadeMode mode) override;
    void SetBlending(bool on) override;
    void SetPointSprites(bool on) override;

    void DrawPoints(const PointVertex* vertices, int count) override;
    void Draw(PrimitiveKind kind, const TexturedVertex* vertices, int count) override;

    std::shared_ptr<DeviceTexture> LoadTexture(const std::string& path, std::string* error) override;
    void BindTexture(int stage, const std::shared_ptr<DeviceTexture>& texture) override;
    void UnbindTexture(int stage) override;

    std::shared_ptr<TextFont> CreateFont(int pixelHeight, int weight, const std::wstring& face) override;
    void DrawText(const TextFont& font, const std::wstring& text, const PixelRect& rect,
                  std::uint32_t color) override;

    // Recording (on from construction).
    const std::vector<RecordedCall>& Calls() const { return calls; }
    void ClearCalls() { calls.clear(); }
    void SetRecording(bool on) { recording = on; }
    bool IsRecording() const { return recording; }

    // Current state.
    FillMode CurrentFillMode() const { return fill; }
    ShadeMode CurrentShadeMode() const { return shade; }
    bool BlendingOn() const { return blending; }
    bool PointSpritesOn() const { return pointSprites; }
    bool InScene() const { return inScene; }
    const std::shared_ptr<RenderSurface>& RenderTarget() const { return target; }
    // Null when nothing is bound or the stage is out of range (0..7).
    std::shared_ptr<DeviceTexture> BoundTexture(int stage) const;

    // Counters, kept whether recording or not.
    int SwapChainsCreated() const { return swapChainsCreated; }
    int TexturesLoaded() const { return texturesLoaded; } // successful loads
    int TextureLoadFailures() const { return textureLoadFailures; }
    int FontsCreated() const { return fontsCreated; }
    int DrawCalls() const { return drawCalls; } // DrawPoints, Draw and DrawText
    int Presents() const { return presents; }

    // Called by headless swap chains.
    void RecordPresent(const RenderSurface* backBuffer);

private:
    static constexpr int stageCount = 8;

    RecordedCall& Record(RecordedCall::Kind kind);

    std::vector<RecordedCall> calls;
    bool recording = true;

    std::shared_ptr<RenderSurface> target;
    bool inScene = false;
    DeviceMatrices matrices;
    FillMode fill = FillMode::Solid;
    ShadeMode shade = ShadeMode::Smooth;
    bool blending = false;
    bool pointSprites = false;
    std::array<std::shared_ptr<DeviceTexture>, stageCount> textures;

    int swapChainsCreated = 0;
    int texturesLoaded = 0;
    int textureLoadFailures = 0;
    int fontsCreated = 0;
    int drawCalls = 0;
    int presents = 0;
};

std::shared_ptr<HeadlessDevice> CreateHeadlessDevice();
