#pragma once

#include "DeviceMatrices.h"
#include "RenderDevice.h"

#include <cstdint>
#include <memory>

// What a frame draws, hashed in its two layers.
struct FrameFingerprint
{
    // The still part's draws and the target's size, the front (drawn again
    // over moving things) included.
    std::uint64_t still = 0;
    // The moving part's draws, and the states the front would be drawn in.
    std::uint64_t moving = 0;
    bool operator==(const FrameFingerprint&) const = default;
};

// Stands in front of a device and passes every call on, except between
// BeginFingerprint and EndFingerprint: there calls only feed a hash of
// everything a frame would draw (states, matrices, vertices, textures,
// texts), so a caller can tell an unchanged frame without drawing it. The
// device behind sees nothing of that pass and keeps its states.
class FingerprintingDevice : public RenderDevice
{
public:
    explicit FingerprintingDevice(std::shared_ptr<RenderDevice> device);

    RenderDevice& Inner() const { return *device; }

    // The still part's calls follow; BeginMoving starts the moving part's,
    // so one walk over a frame hashes both. A still part is one target's
    // pixels, so the target's size is part of it.
    void BeginFingerprint(int targetWidth, int targetHeight);
    // The hashes of the calls since BeginFingerprint; calls pass on again.
    FrameFingerprint EndFingerprint();

    std::shared_ptr<SwapChain> CreateSwapChain(const WindowRef& window) override;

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

    // Passed on outside the pass. Within it the still part is always drawn
    // (hashed), BeginMoving turns to the moving part's hash, and the front
    // is left out: the still part has hashed its draws, so only the states
    // it would be drawn in count.
    bool BeginStill(std::uint64_t key) override;
    void BeginMoving() override;
    bool BeginFront() override;

private:
    void Mix(const void* data, std::size_t size);
    void Mix(std::uint64_t value);
    void MixState(std::uint64_t call);

    std::shared_ptr<RenderDevice> device;
    bool fingerprinting = false;
    bool movingPart = false;
    // The part being hashed; the still part's once the moving one began.
    std::uint64_t hash = 0;
    std::uint64_t stillHash = 0;
    // The states as set during the pass.
    DeviceMatrices matrices;
    FillMode fill = FillMode::Solid;
    ShadeMode shade = ShadeMode::Smooth;
    bool blending = false;
    bool pointSprites = false;
    const DeviceTexture* texture0 = nullptr;
};
