/*
 * Allocates an off-screen colour buffer on a GL context, starts it out black and frees it with its
 * last owner. Creation binds the new framebuffer only for the set-up and then puts the caller's
 * draw framebuffer back. The destructor has to make the context current before it can delete the
 * names, and the shared context pointer keeps the context alive until then.
 */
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

    // Owned from here on, so when the framebuffer turns out incomplete the destructor still
    // deletes both names.
    std::shared_ptr<GlSurface> surface(new GlSurface(context, width, height));
    gl.glGenRenderbuffers(1, &surface->colour);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->colour);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.glGenFramebuffers(1, &surface->framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->colour);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        // Opaque black until the first clear, with the colour mask of the
        // device saved around it.
        GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        gl.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        GLfloat clear[4] = {0, 0, 0, 0};
        gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        // glClear obeys the write mask, so a channel masked off by the caller would keep the
        // undefined contents of new storage.
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glClearColor(clear[0], clear[1], clear[2], clear[3]);
        gl.glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }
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
