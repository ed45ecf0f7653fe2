#include "GlSwapChain.h"

#include "FrameSink.h"
#include "GlContext.h"
#include "GlSurface.h"

#include <QOpenGLFunctions_3_3_Core>

GlSwapChain::GlSwapChain(std::shared_ptr<GlContext> context, const WindowRef& window,
                         std::shared_ptr<GlSurface> backBuffer)
    : context(std::move(context)), window(window), backBuffer(std::move(backBuffer))
{
}

std::shared_ptr<RenderSurface> GlSwapChain::BackBuffer()
{
    return backBuffer;
}

void GlSwapChain::Present()
{
    if (!context->MakeCurrent())
    {
        return;
    }
    auto& gl = context->Gl();
    // A fresh image each frame: the window may still hold the previous one.
    // The stored alpha is always opaque (see GlDevice), so the frame is in
    // the window system's own 32-bit format, read as it is stored.
    QImage frame(backBuffer->Width(), backBuffer->Height(), QImage::Format_RGB32);
    GLint previous = 0;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer->Framebuffer());
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, frame.width(), frame.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, frame.bits());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom-up; the device draws upside down, so they come out
    // top row first.
    lastFrame = std::move(frame);

    FrameSink::Deliver(window.Widget(), lastFrame);
}
