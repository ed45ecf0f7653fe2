#pragma once

#include "DeviceMatrices.h"
#include "FanCache.h"
#include "RenderDevice.h"

#include <QLineF>
#include <QPointF>

#include <array>
#include <memory>
#include <string>
#include <vector>

class GlFont;
class QImage;
class QPainter;
class QRect;
class RasterSurface;
class RasterTexture;
template <class Stored>
class TextRasterizer;

// The device without OpenGL: QPainter and an exact triangle filler draw into
// each swap chain's image in the window system's format, and presenting hands
// that image to the window as it is. It draws what the OpenGL device draws.
class RasterDevice : public RenderDevice
{
public:
    RasterDevice();
    ~RasterDevice() override;

    std::shared_ptr<SwapChain> CreateSwapChain(const WindowRef& window) override;
    // A swap chain without a window, for tests and tools; null for an empty
    // size.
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

    // The still layer is kept per target; the moving part is drawn over it
    // and wiped out again by the next frame of that image, and only the
    // parts that changed are presented.
    bool BeginStill(std::uint64_t key) override;
    void BeginMoving() override;
    bool BeginFront() override;

private:
    enum class Layer
    {
        Whole,
        Still,
        Moving,
        Front
    };
    // Whether a draw within the pixel bounds happens: the moving part's
    // draws are noted, the front's left out where nothing moving lies.
    bool Admit(const QRect& bounds);
    // The pixels the screen vertices (the first count) may touch.
    QRect ScreenBounds(int count) const;

    static constexpr int stageCount = 8;
    // Fonts kept at most: the game draws texts in a handful of sizes.
    static constexpr std::size_t maxFonts = 16;

    struct KeptFont
    {
        int height = 0;
        int weight = 0;
        std::wstring face;
        std::shared_ptr<GlFont> font;
    };

    // Position mapped by world, view and projection into target pixels.
    QPointF ToPixels(float x, float y, float z) const;
    RasterTexture* Texture() const;
    // The painter on the target with blending applied.
    QPainter& PainterFor(bool blend);
    void FillFan(const TexturedVertex* vertices, int count);
    void FillTexturedFan(const TexturedVertex* vertices, int count, RasterTexture& texture);
    // The first count screen vertices as a line list.
    void DrawLines(int count);
    void DrawFanEdges(const TexturedVertex* vertices, int count);
    void DrawFanCorners(const TexturedVertex* vertices, int count);
    void Line(const ScreenVertex& a, const ScreenVertex& b, bool smooth);
    void Pixel(const QPointF& at, std::uint32_t color);
    // Fills the target with its clear colour held back, if any.
    void ApplyClear();
    // Whether the fan in screen, copied with the image's top-left at (left,
    // top), sets every pixel of the target.
    bool CoversTarget(int count, int left, int top, const QImage& image) const;

    std::shared_ptr<RasterSurface> target;
    Layer layer = Layer::Whole;
    DeviceMatrices matrices;
    Matrix4 combined = Matrix4::Identity();
    FillMode fill = FillMode::Solid;
    ShadeMode shade = ShadeMode::Smooth;
    bool blending = false;
    bool pointSprites = false;
    std::array<std::shared_ptr<DeviceTexture>, stageCount> textures;
    std::unique_ptr<TextRasterizer<QImage>> text;
    std::vector<KeptFont> fonts;
    // Reused by every draw, so drawing allocates nothing once warm.
    std::vector<ScreenVertex> screen;
    std::vector<QLineF> lines;
    // Fans that stood still, and the runs a fan to be kept writes.
    FanCache fans;
    std::vector<PixelRun> runs;
};

// The raster device; it needs a QGuiApplication for texts and nothing else.
std::shared_ptr<RasterDevice> CreateRasterDevice();
