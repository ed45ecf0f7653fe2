#include "GlTexture.h"

#include "GlContext.h"

#include <QOpenGLFunctions_3_3_Core>

std::shared_ptr<GlTexture> GlTexture::Create(const std::shared_ptr<GlContext>& context, const QImage& image,
                                             Filter filter)
{
    if (image.isNull() || !context->MakeCurrent())
    {
        return nullptr;
    }
    const QImage rgba =
        image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888);
    auto& gl = context->Gl();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    const GLint glFilter = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // QImage rows are 32-bit aligned, so RGBA8 rows need no unpack padding;
    // rows go up top first, which puts the image's top row at v = 0.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rgba.bytesPerLine() / 4));
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.constBits());
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return std::shared_ptr<GlTexture>(new GlTexture(context, name, rgba.width(), rgba.height()));
}

GlTexture::GlTexture(std::shared_ptr<GlContext> context, unsigned name, int width, int height)
    : context(std::move(context)), name(name), width(width), height(height)
{
}

GlTexture::~GlTexture()
{
    if (context->MakeCurrent())
    {
        context->Gl().glDeleteTextures(1, &name);
    }
}
