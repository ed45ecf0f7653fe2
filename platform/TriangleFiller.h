#pragma once

#include <cstdint>
#include <vector>

class QImage;

// A triangle corner in target pixels (origin top-left, y down) with its
// straight 0xAARRGGBB colour.
struct ScreenVertex
{
    float x, y;
    std::uint32_t color;
};

// Columns [first, end) of one row that a fill wrote.
struct PixelRun
{
    int row, first, end;
};

// An image's texel position as an affine function of the target position,
// both in pixels: s = s0 + sx * x + sy * y, t = t0 + tx * x + ty * y.
struct TexelPlane
{
    double s0, sx, sy;
    double t0, tx, ty;
};

// Fills triangles into a 32-bit opaque image the way the OpenGL device does:
// pixel centres sampled, edges shared by two triangles owned by exactly one,
// colours interpolated across the triangle (or the flat colour), each
// channel rounded, optionally blended source-over by the interpolated alpha.
// QPainter has no primitive for a three-colour triangle, so this is it.
class TriangleFiller
{
public:
    explicit TriangleFiller(QImage& target);

    // flatColor is used when smooth is false. Each run of pixels written is
    // added to written, if given.
    void Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, bool smooth,
              std::uint32_t flatColor, bool blend, std::vector<PixelRun>* written = nullptr);

    // The image (32-bit, premultiplied when it has alpha) placed with its
    // top-left pixel at (left, top), inside the triangle only: copied, or
    // blended over when blend is set.
    void Copy(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const QImage& image,
              int left, int top, bool blend);

    // The image (32-bit, premultiplied when it has alpha) placed by the
    // plane, sampled bilinearly with its edges clamped as OpenGL's linear
    // filter does, inside the triangle only: copied, or blended over.
    void Sample(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const QImage& image,
                const TexelPlane& plane, bool blend);

private:
    QImage& target;
};
