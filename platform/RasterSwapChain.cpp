/*
 * Ties a window to a two-image back buffer; presenting flips it and delivers the finished image
 * with its changed rectangles.
 */
#include "RasterSwapChain.h"

#include "FrameSink.h"
#include "RasterSurface.h"

RasterSwapChain::RasterSwapChain(const WindowRef& window, int width, int height)
    : window(window), backBuffer(std::make_shared<RasterSurface>(width, height))
{
}

std::shared_ptr<RenderSurface> RasterSwapChain::BackBuffer()
{
    return backBuffer;
}

void RasterSwapChain::Present()
{
    // Flip must run before Changed is read, since it works out those rectangles.
    const QImage& frame = backBuffer->Flip();
    FrameSink::Deliver(window.Widget(), frame, backBuffer->Changed());
}

QImage RasterSwapChain::LastFrame() const
{
    // Qt shares the pixels until the surface draws into that image again, so the caller's copy
    // keeps this frame.
    return backBuffer->Presented();
}
