#pragma once

#include "RenderDevice.h"

#include <memory>

class RasterSurface;

// One window's back buffer on the raster device. Presenting hands the drawn
// image, as it is, to the window's ShowFrame when the window is a FrameSink,
// otherwise the window is only asked to repaint.
class RasterSwapChain : public SwapChain
{
public:
    RasterSwapChain(const WindowRef& window, int width, int height);

    const WindowRef& Window() const override { return window; }
    std::shared_ptr<RenderSurface> BackBuffer() override;
    void Present() override;
    QImage LastFrame() const override;

private:
    WindowRef window;
    std::shared_ptr<RasterSurface> backBuffer;
};
