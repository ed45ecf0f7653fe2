#include "GlSurface.h"

#include "GlContext.h"

#include <QOpenGLFunctions_3_3_Core>

std::shared_ptr<GlSurface> GlSurface::Create(const std::shared_ptr<GlContext>& context, int width, int height)
{
    if (width <= 0 || height <= 0 || !context->MakeCurrent())
    {
        return nullptr;
    }
    auto& gl = context->Gl();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    std::shared_ptr<GlSurface> surface(new GlSurface(context, width, height));
    gl.glGenRenderbuffers(1, &surface->colour);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->colour);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.glGenFramebuffers(1, &surface->framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->colour);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return complete ? surface : nullptr;
}

GlSurface::GlSurface(std::shared_ptr<GlContext> context, int width, int height)
    : context(std::move(context)), width(width), height(height)
{
}

GlSurface::~GlSurface()
{
    if (context->MakeCurrent())
    {
        auto& gl = context->Gl();
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteRenderbuffers(1, &colour);
    }
}
