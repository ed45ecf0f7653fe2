#pragma once

#include "RenderDevice.h"

#include <memory>

class GlContext;

// An RGBA8 texture, clamped at the edges; the image's top row is at v = 0.
class GlTexture : public DeviceTexture
{
public:
    enum class Filter
    {
        Linear,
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

private:
    GlTexture(std::shared_ptr<GlContext> context, unsigned name, int width, int height);

    std::shared_ptr<GlContext> context;
    unsigned name;
    int width;
    int height;
};
