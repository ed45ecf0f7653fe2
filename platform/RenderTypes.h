#pragma once

#include <cstdint>

// Vertex layouts sent from memory. Colours are packed 0xAARRGGBB.
struct PointVertex
{
    float x, y, z;
    float size;
    std::uint32_t color;
};
static_assert(sizeof(PointVertex) == 20);

struct TexturedVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(TexturedVertex) == 24);

enum class PrimitiveKind
{
    PointList,
    LineList,
    TriangleFan
};
// Fewer vertices than this draw nothing.
inline int MinimumVertexCount(PrimitiveKind kind)
{
    return kind == PrimitiveKind::PointList ? 1 : kind == PrimitiveKind::LineList ? 2 : 3;
}

enum class FillMode
{
    Point,
    Wireframe,
    Solid
};
enum class ShadeMode
{
    Flat,
    Smooth
};
enum class MatrixKind
{
    World,
    View,
    Projection
};

// Pixel rectangle in window coordinates (origin top-left, y down).
struct PixelRect
{
    int left, top, right, bottom;
};
