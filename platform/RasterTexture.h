#pragma once

#include "RenderDevice.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class SmoothEnlarger;

// A decoded image kept in the forms the raster device draws: premultiplied
// for blending, opaque (colours as stored, alpha ignored) for replacing, and
// copies scaled to the sizes they are drawn at, made once per size.
class RasterTexture : public DeviceTexture
{
public:
    // The image in any format; its top row is at v = 0.
    explicit RasterTexture(const QImage& image);
    ~RasterTexture() override;

    int Width() const override { return source.width(); }
    int Height() const override { return source.height(); }
    bool HasAlpha() const { return hasAlpha; }

    // The image at that size (at least 1 x 1), mirrored as asked, in the form
    // for blending or for replacing.
    const QImage& Scaled(int width, int height, bool mirrorX, bool mirrorY, bool blended);
    // What Scaled gives, of it only a part around wanted (in its pixels) when
    // it would be far larger than wanted (the backdrop in a close-up): at
    // says where the returned image's top-left lies in the whole.
    const QImage& ScaledPart(int width, int height, bool mirrorX, bool mirrorY, bool blended, const QRect& wanted,
                             QPoint& at);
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

    // The part of one enlargement last asked for, with room around it, so a
    // view moving over the picture enlarges only the strips it uncovers.
    struct Window
    {
        int width = 0;
        int height = 0;
        bool mirrorX = false;
        bool mirrorY = false;
        bool blended = false;
        QRect part;
        // storeRows rows of storeWidth pixels, room for the largest part so
        // far; image is the part, showing the store.
        std::unique_ptr<std::uint32_t[]> store;
        int storeWidth = 0;
        int storeRows = 0;
        QImage image;
        QImage form;
        std::unique_ptr<SmoothEnlarger> enlarger;
    };

    // The picture unscaled in the form for blending or for replacing.
    QImage Form(bool blended) const;
    // Moves the window to hold wanted, keeping what it held of it.
    void MoveWindow(const QRect& wanted);

    // Sizes kept per texture: both views and a zoom in progress; of large
    // ones (a view's backdrop), one per view.
    static constexpr std::size_t capacity = 8;
    static constexpr qint64 largeVariant = 256 * 256;
    static constexpr std::ptrdiff_t maxLarge = 2;

    QImage source;
    bool hasAlpha = false;
    std::vector<Variant> variants;
    std::uint64_t clock = 0;
    Window window;
};
