#pragma once

#include "Matrix4.h"
#include "RenderTypes.h"
#include "WindowRef.h"

#include <QImage>

#include <memory>
#include <string>

// Objects handed out by a device are shared: whoever holds a pointer keeps the
// object alive, and dropping the pointer releases it.

// A frame's drawing target: the back buffer of one swap chain.
class RenderSurface
{
public:
    virtual ~RenderSurface() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// One window's back buffer and its presentation into that window.
class SwapChain
{
public:
    virtual ~SwapChain() = default;
    virtual const WindowRef& Window() const = 0;
    virtual std::shared_ptr<RenderSurface> BackBuffer() = 0;
    // Shows the back buffer in the window (whole buffer).
    virtual void Present() = 0;
    // The last presented frame, for tests and screenshots; null before the first.
    virtual QImage LastFrame() const = 0;
};

class DeviceTexture
{
public:
    virtual ~DeviceTexture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

class TextFont
{
public:
    virtual ~TextFont() = default;
    virtual int PixelHeight() const = 0;
};

// The rendering device: states persist until changed, across frames and
// swap chains. Culling and lighting do not exist; all matrices start as the
// identity.
class RenderDevice
{
public:
    virtual ~RenderDevice() = default;

    // A swap chain sized to the window's client area in screen pixels; null
    // when the window is gone or its client area is empty.
    virtual std::shared_ptr<SwapChain> CreateSwapChain(const WindowRef& window) = 0;

    virtual void SetRenderTarget(const std::shared_ptr<RenderSurface>& target) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // Fills the render target with the colour (0xAARRGGBB).
    virtual void Clear(std::uint32_t color) = 0;

    virtual void SetMatrix(MatrixKind kind, const Matrix4& matrix) = 0;
    virtual const Matrix4& GetMatrix(MatrixKind kind) const = 0;
    virtual void SetFillMode(FillMode mode) = 0;
    virtual void SetShadeMode(ShadeMode mode) = 0;
    // Source alpha / one minus source alpha, added.
    virtual void SetBlending(bool on) = 0;
    virtual void SetPointSprites(bool on) = 0;

    virtual void DrawPoints(const PointVertex* vertices, int count) = 0;
    // LineList: count / 2 lines; TriangleFan: count - 2 triangles.
    virtual void Draw(PrimitiveKind kind, const TexturedVertex* vertices, int count) = 0;

    // Decodes an image file (JPEG, PNG with alpha). Null on failure, with a
    // short reason in error when given.
    virtual std::shared_ptr<DeviceTexture> LoadTexture(const std::string& path, std::string* error) = 0;
    // While a texture is bound on stage 0 its colour and alpha replace the
    // vertex colour and alpha.
    virtual void BindTexture(int stage, const std::shared_ptr<DeviceTexture>& texture) = 0;
    virtual void UnbindTexture(int stage) = 0;

    // Antialiased font of the face (or the bold slab-serif fallback).
    virtual std::shared_ptr<TextFont> CreateFont(int pixelHeight, int weight, const std::wstring& face) = 0;
    // Draws the text centred horizontally in the rectangle, aligned to its top,
    // in the opaque colour (0xAARRGGBB). Rectangle in window pixels of the
    // current render target.
    virtual void DrawText(const TextFont& font, const std::wstring& text, const PixelRect& rect,
                          std::uint32_t color) = 0;

    // A frame in layers, so a device may keep what stays put from frame to
    // frame of a target. Without these calls every draw simply draws.
    // The still part follows, known by its key (what it draws, hashed); false
    // when the device kept that part from an earlier frame of this target:
    // the caller then skips it (and its clear).
    virtual bool BeginStill(std::uint64_t /*key*/) { return true; }
    // The moving part follows, drawn over the still one.
    virtual void BeginMoving() {}
    // Still things drawn again to cover the moving ones: a device that kept
    // them may leave out those the moving part does not reach. False when
    // they need not be drawn at all (then BeginMoving follows).
    virtual bool BeginFront() { return true; }
};

// The device on OpenGL 3.3. Null when no OpenGL context can be had; error
// then says why.
std::shared_ptr<RenderDevice> CreateOpenGlDevice(const WindowRef& focusWindow, std::string* error);
