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
    // The stored alpha is always opaque (see GlDevice), so the frame is RGBX.
    QImage frame(backBuffer->Width(), backBuffer->Height(), QImage::Format_RGBX8888);
    GLint previous = 0;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer->Framebuffer());
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, frame.width(), frame.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom-up.
    frame.mirror(false, true);
    lastFrame = std::move(frame);

    FrameSink::Deliver(window.Widget(), lastFrame);
}
