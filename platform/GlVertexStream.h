#pragma once

#include <memory>

class GlContext;

// A vertex array over one streaming buffer for one vertex layout. Vertices
// are appended until the buffer is full, then the buffer is orphaned, so
// drawing from memory needs no allocation of ours per call.
class GlVertexStream
{
public:
    enum class Layout
    {
        Point,
        Textured
    };

    GlVertexStream(std::shared_ptr<GlContext> context, Layout layout);
    ~GlVertexStream();

    GlVertexStream(const GlVertexStream&) = delete;
    GlVertexStream& operator=(const GlVertexStream&) = delete;

    // Binds the vertex array, copies the vertices in and returns the index of
    // the first one.
    int Upload(const void* vertices, int count);

private:
    std::shared_ptr<GlContext> context;
    int stride;
    unsigned vertexArray = 0;
    unsigned buffer = 0;
    long long capacity = 256 * 1024;
    long long used = 0;
};
