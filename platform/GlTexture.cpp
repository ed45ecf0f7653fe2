/*
 * Uploads a QImage as a GL texture and, for a mipmapped one, keeps the RGBA pixels so that smaller
 * copies can be made later. ScaledTo looks for a copy of the wanted size, and otherwise scales the
 * kept pixels on the CPU and sends them through Create with nearest filtering. Such copies keep no
 * pixels, so they have no copies of their own.
 */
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
    const bool mipmapped = filter == Filter::Mipmapped;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                       mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mipmapped ? GL_LINEAR : GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // QImage rows are 32-bit aligned, so RGBA8 rows need no unpack padding;
    // rows go up top first, which puts the image's top row at v = 0.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length counts pixels of four bytes each: a 400-byte line gives 100.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rgba.bytesPerLine() / 4));
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.constBits());
    // Unpack state belongs to the context, so a row length left set would skew later uploads that
    // rely on the default of 0.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (mipmapped)
    {
        gl.glGenerateMipmap(GL_TEXTURE_2D);
    }
    std::shared_ptr<GlTexture> texture(new GlTexture(context, name, rgba.width(), rgba.height()));
    if (mipmapped)
    {
        texture->source = rgba;
    }
    return texture;
}

const GlTexture& GlTexture::ScaledTo(int newWidth, int newHeight)
{
    // Both sides must shrink: from 800x600, 400x300 gets a copy, but 400x600 returns the full
    // texture.
    if (source.isNull() || newWidth < 1 || newHeight < 1 || newWidth >= width || newHeight >= height)
    {
        return *this;
    }
    for (const auto& texture : scaled)
    {
        if (texture->width == newWidth && texture->height == newHeight)
        {
            return *texture;
        }
    }
    // Create leaves its new texture bound, so the caller's binding is put back afterwards, on
    // failure too. This query comes before Create makes the context current, so the caller must
    // have done that already.
    GLint bound = 0;
    auto& gl = context->Gl();
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    auto texture =
        Create(context, source.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
               Filter::Nearest);
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!texture)
    {
        return *this;
    }
    if (scaled.size() == capacity)
    {
        // The oldest copy goes, however recently it was used, so a returned reference lasts only
        // until enough new sizes push it out.
        scaled.erase(scaled.begin());
    }
    scaled.push_back(std::move(texture));
    return *scaled.back();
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
