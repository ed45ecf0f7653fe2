#pragma once

#include "HZR_WindowHandler.h"

#include <QImage>

#include <memory>

class RenderDevice;
class RenderSurface;
class SwapChain;

// A view's logic on the rendering device: one swap chain sized to its
// window, the back buffer of the frame being drawn, and the view transform
// that stretches the world bounds over the whole window. The view handlers
// derive from it and implement DrawView and the mouse events.
class HZRD3D_WindowHandler : public HZR_WindowHandler
{
public:
    HZRD3D_WindowHandler();
    ~HZRD3D_WindowHandler() override;

    // True while both device and swap chain are held.
    bool IsReady() const override;
    // Detaches, stores the window, takes the device and a swap chain. A
    // failure may leave the window and the device reference held.
    bool AttachToWindow(const WindowRef& window) override;
    void DetachFromWindow() override;
    // Back buffer as render target, then begin the scene; nothing unless
    // ready. The chain is remade first when the window's size has changed.
    void BeginDraw() override;
    // End the scene, present into the window, drop the back buffer.
    void EndDraw() override;
    // Loads translate(-centre) then scale(2/w, 2/h) as the device's view
    // matrix; nothing without a device, a window or non-empty bounds.
    void SetViewTransform() override;

    // The frame last presented into this handler's window; null before the
    // first frame or while detached.
    QImage GrabFrame() const;

    // Null while detached.
    RenderDevice* GetDevice() const { return device.get(); }
    const std::shared_ptr<SwapChain>& GetSwapChain() const { return swapChain; }

private:
    std::shared_ptr<RenderDevice> device;
    std::shared_ptr<SwapChain> swapChain;
    std::shared_ptr<RenderSurface> backBuffer;
};
