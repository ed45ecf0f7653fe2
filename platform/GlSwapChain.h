#pragma once

#include "RenderDevice.h"

#include <memory>

class GlContext;
class GlSurface;

// One window's back buffer. Presenting reads it back into an image and hands
// that to the window: to ShowFrame when the window is a FrameSink, otherwise
// the window is only asked to repaint.
class GlSwapChain : public SwapChain
{
public:
    GlSwapChain(std::shared_ptr<GlContext> context, const WindowRef& window,
                std::shared_ptr<GlSurface> backBuffer);

    const WindowRef& Window() const override { return window; }
    std::shared_ptr<RenderSurface> BackBuffer() override;
    void Present() override;
    QImage LastFrame() const override { return lastFrame; }

private:
    std::shared_ptr<GlContext> context;
    WindowRef window;
    std::shared_ptr<GlSurface> backBuffer;
    QImage lastFrame;
};
