#pragma once

#include "RenderDevice.h"

#include <QImage>

#include <memory>
#include <vector>

class GlContext;

// An RGBA8 texture, clamped at the edges; the image's top row is at v = 0.
class GlTexture : public DeviceTexture
{
public:
    enum class Filter
    {
        // Linear between mipmap levels: a large picture shown small stays
        // smooth and costs little to sample.
        Mipmapped,
        Nearest
    };

    // Uploads the image (any format) on the active texture unit, leaving it
    // bound there. Null for a null image.
    static std::shared_ptr<GlTexture> Create(const std::shared_ptr<GlContext>& context, const QImage& image,
                                             Filter filter);
    ~GlTexture() override;

    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    int Width() const override { return width; }
    int Height() const override { return height; }
    unsigned Name() const { return name; }

    // A mipmapped texture's picture scaled down to that size, once per size,
    // sampled nearest: drawn at exactly that size it costs the least to
    // sample. Itself for any other texture or size.
    const GlTexture& ScaledTo(int width, int height);

private:
    GlTexture(std::shared_ptr<GlContext> context, unsigned name, int width, int height);

    // Sizes kept: both views and a zoom in progress.
    static constexpr std::size_t capacity = 6;

    std::shared_ptr<GlContext> context;
    unsigned name;
    int width;
    int height;
    QImage source;
    std::vector<std::shared_ptr<GlTexture>> scaled;
};
