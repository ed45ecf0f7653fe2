#pragma once

#include "RenderDevice.h"

#include <memory>

class GlContext;

// A swap chain's back buffer: a framebuffer object with one RGBA8 colour
// buffer and no depth.
class GlSurface : public RenderSurface
{
public:
    // Null when the framebuffer cannot be completed.
    static std::shared_ptr<GlSurface> Create(const std::shared_ptr<GlContext>& context, int width,
                                             int height);
    ~GlSurface() override;

    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    int Width() const override { return width; }
    int Height() const override { return height; }
    unsigned Framebuffer() const { return framebuffer; }

private:
    GlSurface(std::shared_ptr<GlContext> context, int width, int height);

    std::shared_ptr<GlContext> context;
    int width;
    int height;
    unsigned framebuffer = 0;
    unsigned colour = 0;
};
