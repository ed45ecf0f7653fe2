/*
 * Connects a window to the rendering device. Attaching takes the shared device and a swap chain
 * made for that window; a frame then runs from BeginDraw, which fetches the back buffer, to
 * EndDraw, which presents it and lets it go. The chain is replaced between frames when the
 * window's pixel size no longer matches.
 */
#include "HZRD3D_WindowHandler.h"

#include "HZRD3D_GraphicsSystem.h"
#include "RenderDevice.h"

HZRD3D_WindowHandler::HZRD3D_WindowHandler() = default;

HZRD3D_WindowHandler::~HZRD3D_WindowHandler()
{
    swapChain.reset();
    device.reset();
}

bool HZRD3D_WindowHandler::IsReady() const
{
    return device && swapChain;
}

bool HZRD3D_WindowHandler::AttachToWindow(const WindowRef& window)
{
    // Goes first, so when the new window is refused the earlier one stays stored but has no device
    // or chain.
    DetachFromWindow();
    if (!HZR_WindowHandler::AttachToWindow(window))
    {
        return false;
    }
    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    device = graphics.GetDeviceReference();
    if (!device)
    {
        return false;
    }
    swapChain = graphics.CreateSwapChain(window);
    return IsReady();
}

void HZRD3D_WindowHandler::DetachFromWindow()
{
    // The back buffer belongs to the chain being released.
    backBuffer.reset();
    swapChain.reset();
    device.reset();
}

void HZRD3D_WindowHandler::BeginDraw()
{
    if (!swapChain || !device)
    {
        return;
    }
    backBuffer.reset();
    backBuffer = swapChain->BackBuffer();
    // A resized window (or one moved to a screen of another pixel ratio) gets
    // a chain of its new size; the old one is kept when the window is gone
    // or empty.
    const int width = GetWindow().PixelWidth();
    const int height = GetWindow().PixelHeight();
    if (backBuffer && (backBuffer->Width() != width || backBuffer->Height() != height))
    {
        // If no new chain comes, the sizes still differ and the next BeginDraw tries again.
        if (auto resized = HZRD3D_GraphicsSystem::GetInstance().CreateSwapChain(GetWindow()))
        {
            swapChain = std::move(resized);
            backBuffer = swapChain->BackBuffer();
        }
    }
    device->SetRenderTarget(backBuffer);
    device->BeginScene();
}

void HZRD3D_WindowHandler::EndDraw()
{
    if (device)
    {
        device->EndScene();
    }
    if (swapChain)
    {
        swapChain->Present();
    }
    backBuffer.reset();
}

void HZRD3D_WindowHandler::SetViewTransform()
{
    if (!device || !HasMapping())
    {
        return;
    }
    const HZR_BoundingBox bounds = GetWorldBounds();
    const Vec3 c = bounds.GetCenter();
    // The scale works about the origin, so the centre has to be moved there first. With bounds
    // from x = 10 to 30, x = 30 moves to 10 and is scaled by 2/20 to 1, while x = 10 ends at -1.
    const Matrix4 t = Matrix4::Translation(-c.x, -c.y, 0.0f);
    const Matrix4 s = Matrix4::Scaling(2.0f / bounds.Width(), 2.0f / bounds.Height(), 1.0f);
    device->SetMatrix(MatrixKind::View, Matrix4::Multiply(t, s));
}

QImage HZRD3D_WindowHandler::GrabFrame() const
{
    return swapChain ? swapChain->LastFrame() : QImage();
}
