#pragma once

#include "ChangedTiles.h"
#include "RenderDevice.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A raster swap chain's back buffer: two images in the window system's own
// 32-bit format, drawn into by turns, so the window can keep showing one
// while the next is drawn without either being copied.
class RasterSurface : public RenderSurface
{
public:
    RasterSurface(int width, int height);
    ~RasterSurface() override;

    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    int Width() const override { return width; }
    int Height() const override { return height; }

    // The image being drawn; write to it only while no painter is open.
    QImage& Image() { return images[current]; }
    // A painter open on the image being drawn, opened when first asked for.
    QPainter& Painter();
    // Closes the painter, so the image holds everything drawn.
    void Finish();
    // A clear to the colour, held back until something is drawn or the
    // frame is handed out: a backdrop that covers the whole image leaves
    // nothing of it to see.
    void Clear(std::uint32_t color) { pendingClear = color; }
    bool ClearPending() const { return pendingClear.has_value(); }
    // Fills the image with the clear held back, if any; call before drawing.
    void ApplyClear();
    // Forgets the clear held back: what is drawn next sets every pixel.
    void DropClear() { pendingClear.reset(); }
    // Finishes the image being drawn, hands it out and draws into the other
    // one from now on.
    const QImage& Flip();
    // The image last handed out by Flip; null before.
    const QImage& Presented() const { return presented < 0 ? none : images[presented]; }
    // The parts of the image last handed out by Flip that differ from the
    // one handed out before it (the whole image when not known).
    const std::vector<QRect>& Changed() const { return changed; }

    // The still layer: what a frame draws first and does not change while
    // its key stays. True when it is kept for the key: the image being
    // drawn then shows it again, with this image's last moving part wiped
    // out. False when the still part must be drawn now (then KeepStill).
    bool RestoreStill(std::uint64_t key);
    // The image as drawn so far becomes the still layer, if it was asked for.
    void KeepStill();
    // The moving part drew within the rectangle.
    void AddDamage(const QRect& rect);
    // Whether the moving part drawn so far meets the rectangle.
    bool Reaches(const QRect& rect) const;
    // Ends the frame being drawn; layered: drawn as still layer + moving part.
    void EndFrame(bool layered);

private:
    int width;
    int height;
    std::array<QImage, 2> images;
    int current = 0;
    int presented = -1;
    QPainter painter;
    QImage none;
    std::optional<std::uint32_t> pendingClear;

    QImage still;
    std::optional<std::uint64_t> stillKey;
    std::uint64_t drawingKey = 0;
    // The key the frame before asked for, and whether it had to be drawn.
    std::optional<std::uint64_t> askedKey;
    bool lastAskMissed = false;
    bool drawingStill = false;
    // Which still layer each image holds under its moving part (0: none).
    int stillGeneration = 0;
    std::array<int, 2> imageGeneration{};
    // Where the last moving part drawn into each image lies.
    std::array<std::vector<QRect>, 2> damage;
    std::vector<QRect> frameDamage;
    // Where the frame being handed out may differ from the one before it.
    std::vector<QRect> candidates;
    ChangedTiles changedTiles;
    std::vector<QRect> changed;
};
