#pragma once

#include "RenderDevice.h"

#include <QImage>

#include <cstdint>
#include <vector>

// A decoded image kept in the forms the raster device draws: premultiplied
// for blending, opaque (colours as stored, alpha ignored) for replacing, and
// copies scaled to the sizes they are drawn at, made once per size.
class RasterTexture : public DeviceTexture
{
public:
    // The image in any format; its top row is at v = 0.
    explicit RasterTexture(const QImage& image);

    int Width() const override { return source.width(); }
    int Height() const override { return source.height(); }
    bool HasAlpha() const { return hasAlpha; }

    // The image at that size (at least 1 x 1), mirrored as asked, in the form
    // for blending or for replacing.
    const QImage& Scaled(int width, int height, bool mirrorX, bool mirrorY, bool blended);
    // The texel nearest to (u, v), clamped to the edges, straight 0xAARRGGBB.
    std::uint32_t Sample(float u, float v) const;

private:
    struct Variant
    {
        int width = 0;
        int height = 0;
        bool mirrorX = false;
        bool mirrorY = false;
        bool blended = false;
        QImage image;
        std::uint64_t lastUse = 0;
    };

    // Sizes kept per texture: both views and a zoom in progress.
    static constexpr std::size_t capacity = 8;

    QImage source;
    bool hasAlpha = false;
    std::vector<Variant> variants;
    std::uint64_t clock = 0;
};
