/*
 * Feeds vertices from memory to GL through one buffer that is filled from front to back and given
 * new storage when the next batch does not fit. The constructor fixes the attribute layout in the
 * vertex array, so Upload only has to bind it, copy the data and return the first index for the
 * draw. Both need the context to be current already; the destructor makes it current itself.
 */
#include "GlVertexStream.h"

#include "GlContext.h"
#include "GlShaderSet.h"
#include "RenderTypes.h"

#include <QOpenGLFunctions_3_3_Core>

#include <cstddef>

namespace
{
const void* Offset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}
} // namespace

GlVertexStream::GlVertexStream(std::shared_ptr<GlContext> context, Layout layout)
    : context(std::move(context)),
      stride(layout == Layout::Point ? int(sizeof(PointVertex)) : int(sizeof(TexturedVertex)))
{
    auto& gl = this->context->Gl();
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(1, &buffer);
    // Each glVertexAttribPointer call stores the array buffer bound at that moment in the vertex
    // array, so this must come before the attributes.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);

    // Colours are 0xAARRGGBB words, i.e. bytes B, G, R, A in memory: the
    // BGRA attribute size reads them as (r, g, b, a).
    gl.glEnableVertexAttribArray(GlShaderSet::Position);
    gl.glEnableVertexAttribArray(GlShaderSet::Colour);
    if (layout == Layout::Point)
    {
        gl.glVertexAttribPointer(GlShaderSet::Position, 3, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(PointVertex, x)));
        gl.glVertexAttribPointer(GlShaderSet::PointSize, 1, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(PointVertex, size)));
        gl.glVertexAttribPointer(GlShaderSet::Colour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 Offset(offsetof(PointVertex, color)));
        gl.glEnableVertexAttribArray(GlShaderSet::PointSize);
    }
    else
    {
        gl.glVertexAttribPointer(GlShaderSet::Position, 3, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(TexturedVertex, x)));
        gl.glVertexAttribPointer(GlShaderSet::Colour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 Offset(offsetof(TexturedVertex, color)));
        gl.glVertexAttribPointer(GlShaderSet::TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(TexturedVertex, u)));
        gl.glEnableVertexAttribArray(GlShaderSet::TexCoord);
    }
}

GlVertexStream::~GlVertexStream()
{
    if (context->MakeCurrent())
    {
        auto& gl = context->Gl();
        gl.glDeleteVertexArrays(1, &vertexArray);
        gl.glDeleteBuffers(1, &buffer);
    }
}

int GlVertexStream::Upload(const void* vertices, int count)
{
    auto& gl = context->Gl();
    gl.glBindVertexArray(vertexArray);
    // The vertex array does not carry this binding, and the copy below writes to whatever buffer
    // is bound here.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const long long bytes = static_cast<long long>(count) * stride;
    // Rounded up to a whole vertex, since the result is returned as an index. Batches are whole
    // vertices starting from 0, so used is already a multiple: with a stride of 24, 48 gives 71 /
    // 24 * 24 = 48.
    long long offset = (used + stride - 1) / stride * stride;
    if (offset + bytes > capacity)
    {
        // For a batch larger than the whole buffer: 300000 bytes take 262144 to 524288, and the
        // larger size is kept.
        while (bytes > capacity)
        {
            capacity *= 2;
        }
        // Draws already issued keep the old contents, so writing from 0 again does not disturb
        // them.
        gl.glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    gl.glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, vertices);
    used = offset + bytes;
    return static_cast<int>(offset / stride);
}
