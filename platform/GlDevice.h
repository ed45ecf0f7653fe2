#pragma once

#include "DeviceMatrices.h"
#include "RenderDevice.h"

#include <array>
#include <memory>
#include <string>

class GlContext;
class GlShaderSet;
class GlSurface;
class GlVertexStream;
class GlTexture;
template <class Stored>
class TextRasterizer;

// The device on one OpenGL 3.3 core context. Swap chains draw into
// framebuffer objects and present by reading them back (see GlSwapChain).
class GlDevice : public RenderDevice
{
public:
    // Null with a reason when no context or shaders can be had.
    static std::shared_ptr<GlDevice> Create(std::string* error);
    ~GlDevice() override;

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

    // The GL renderer's name, for logs.
    std::string Renderer() const;

private:
    static constexpr int stageCount = 8;

    GlDevice() = default;
    bool Initialise(std::string* error);
    // Makes the context current; false when nothing can be drawn.
    bool Ready() const;
    void ApplyFillMode() const;
    void ApplyBlending() const;
    void BindStage(int stage) const;
    // Selects the program for the shade mode and brings its uniforms up to date.
    void UseProgram(bool pointList);
    // A smaller copy of the bound texture to draw this fan with when it shows
    // smaller than its size and upright; null to draw with the texture.
    const GlTexture* PreScaled(PrimitiveKind kind, const TexturedVertex* vertices, int count);

    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlShaderSet> shaders;
    std::unique_ptr<GlVertexStream> pointStream;
    std::unique_ptr<GlVertexStream> texturedStream;
    std::unique_ptr<TextRasterizer<GlTexture>> text;

    std::shared_ptr<GlSurface> target;
    DeviceMatrices matrices;
    // World * view * projection, turned upside down so that frames read
    // back top row first; and which programs have it.
    Matrix4 combined = Matrix4::Identity();
    std::array<bool, 4> combinedUploaded{};
    FillMode fill = FillMode::Solid;
    ShadeMode shade = ShadeMode::Smooth;
    bool blending = false;
    bool pointSprites = false;
    std::array<std::shared_ptr<DeviceTexture>, stageCount> textures;
};
