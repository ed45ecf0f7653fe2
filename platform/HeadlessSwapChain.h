#pragma once

#include "HeadlessSurface.h"
#include "RenderDevice.h"

#include <memory>

class HeadlessDevice;

// A headless swap chain. Its presented frame is the back buffer's last clear
// colour, opaque, over the whole buffer, since nothing else is rasterised.
class HeadlessSwapChain : public SwapChain
{
public:
    HeadlessSwapChain(const std::weak_ptr<HeadlessDevice>& device, const WindowRef& window, int width,
                      int height);

    const WindowRef& Window() const override { return window; }
    std::shared_ptr<RenderSurface> BackBuffer() override { return backBuffer; }
    void Present() override;
    QImage LastFrame() const override;

    int Presents() const { return presents; }

private:
    std::weak_ptr<HeadlessDevice> device;
    WindowRef window;
    std::shared_ptr<HeadlessSurface> backBuffer;
    std::uint32_t presentedColor = 0;
    int presents = 0;
};
