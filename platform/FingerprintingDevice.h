#pragma once

#include "DeviceMatrices.h"
#include "RenderDevice.h"

#include <cstdint>
#include <memory>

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

    void BeginFingerprint();
    // The hash of the calls since BeginFingerprint; calls pass on again.
    std::uint64_t EndFingerprint();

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

    // Passed on outside the pass; within it the still part is always drawn
    // (hashed), and the layers change nothing.
    bool BeginStill(std::uint64_t key) override;
    void BeginMoving() override;
    void BeginFront() override;

private:
    void Mix(const void* data, std::size_t size);
    void Mix(std::uint64_t value);
    void MixState(std::uint64_t call);

    std::shared_ptr<RenderDevice> device;
    bool fingerprinting = false;
    std::uint64_t hash = 0;
    // The states as set during the pass.
    DeviceMatrices matrices;
    FillMode fill = FillMode::Solid;
    ShadeMode shade = ShadeMode::Smooth;
    bool blending = false;
    bool pointSprites = false;
    const DeviceTexture* texture0 = nullptr;
};
