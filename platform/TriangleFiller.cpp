#include "TriangleFiller.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace
{
float Channel(std::uint32_t color, int shift)
{
    return float((color >> shift) & 0xFFu);
}

} // namespace

TriangleFiller::TriangleFiller(QImage& target) : target(target) {}

void TriangleFiller::Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, bool smooth,
                          std::uint32_t flatColor, bool blend)
{
    std::array<ScreenVertex, 3> v{a, b, c};
    for (const ScreenVertex& p : v)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            return;
        }
    }
    const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0.0f)
    {
        return;
    }

    // Each channel is a plane over the triangle: value at the first corner
    // plus steps per pixel in x and y.
    const std::array<int, 4> shifts{16, 8, 0, 24};
    std::array<float, 4> base{};
    std::array<float, 4> dx{};
    std::array<float, 4> dy{};
    for (int k = 0; k < 4; ++k)
    {
        if (!smooth)
        {
            base[k] = Channel(flatColor, shifts[k]);
            continue;
        }
        const float c0 = Channel(v[0].color, shifts[k]);
        const float c1 = Channel(v[1].color, shifts[k]) - c0;
        const float c2 = Channel(v[2].color, shifts[k]) - c0;
        base[k] = c0;
        dx[k] = (c1 * (v[2].y - v[0].y) - c2 * (v[1].y - v[0].y)) / area;
        dy[k] = (c2 * (v[1].x - v[0].x) - c1 * (v[2].x - v[0].x)) / area;
    }
    const ScreenVertex origin = v[0];

    // Top to bottom, ties left to right, so a shared edge is always walked
    // the same way and both triangles find the same crossings.
    std::sort(v.begin(), v.end(),
              [](const ScreenVertex& p, const ScreenVertex& q)
              { return p.y < q.y || (p.y == q.y && p.x < q.x); });

    // Each edge's x at a row centre, from its upper end: a shared edge gives
    // both triangles the same crossings.
    const auto slope = [](const ScreenVertex& p, const ScreenVertex& q)
    {
        return (q.x - p.x) / (q.y - p.y);
    };
    const float longSlope = slope(v[0], v[2]);
    const float upperSlope = slope(v[0], v[1]);
    const float lowerSlope = slope(v[1], v[2]);
    const bool constant = dx == std::array<float, 4>{} && dy == std::array<float, 4>{};

    const int width = target.width();
    const int height = target.height();
    // Rows whose centre lies in [top, bottom).
    const int firstRow = std::max(0, int(std::ceil(v[0].y - 0.5f)));
    const int endRow = std::min(height, int(std::ceil(v[2].y - 0.5f)));
    for (int row = firstRow; row < endRow; ++row)
    {
        const float y = float(row) + 0.5f;
        const float longX = v[0].x + (y - v[0].y) * longSlope;
        const float shortX =
            y < v[1].y ? v[0].x + (y - v[0].y) * upperSlope : v[1].x + (y - v[1].y) * lowerSlope;
        const float left = std::min(longX, shortX);
        const float right = std::max(longX, shortX);
        // Columns whose centre lies in [left, right).
        const int first = std::max(0, int(std::ceil(left - 0.5f)));
        const int end = std::min(width, int(std::ceil(right - 0.5f)));
        if (first >= end)
        {
            continue;
        }
        auto* line = reinterpret_cast<std::uint32_t*>(target.scanLine(row));
        const float x0 = float(first) + 0.5f - origin.x;
        // 16.16 fixed point with the rounding half added in.
        std::array<std::int32_t, 4> value{};
        std::array<std::int32_t, 4> step{};
        const int channels = blend ? 4 : 3;
        for (int k = 0; k < channels; ++k)
        {
            // Truncating conversions: a step is off by under 1/65536.
            const float start = base[k] + dx[k] * x0 + dy[k] * (y - origin.y);
            value[k] = std::int32_t((start + 0.5f) * 65536.0f);
            step[k] = std::int32_t(dx[k] * 65536.0f);
        }
        const auto channel = [](std::int32_t fixed)
        {
            return std::clamp(fixed >> 16, 0, 255);
        };
        if (constant && !blend)
        {
            const std::uint32_t pixel = 0xFF000000u | std::uint32_t(channel(value[0]) << 16) |
                                        std::uint32_t(channel(value[1]) << 8) |
                                        std::uint32_t(channel(value[2]));
            std::fill(line + first, line + end, pixel);
            continue;
        }
        for (int column = first; column < end; ++column)
        {
            const int r = channel(value[0]);
            const int g = channel(value[1]);
            const int bl = channel(value[2]);
            std::uint32_t out =
                0xFF000000u | std::uint32_t(r << 16) | std::uint32_t(g << 8) | std::uint32_t(bl);
            if (blend)
            {
                const int alpha = channel(value[3]);
                const std::uint32_t under = line[column];
                const auto mix = [alpha](int source, std::uint32_t dest)
                {
                    return (source * alpha + int(dest & 0xFFu) * (255 - alpha) + 127) / 255;
                };
                out = 0xFF000000u | std::uint32_t(mix(r, under >> 16) << 16) |
                      std::uint32_t(mix(g, under >> 8) << 8) | std::uint32_t(mix(bl, under));
            }
            line[column] = out;
            value[0] += step[0];
            value[1] += step[1];
            value[2] += step[2];
            value[3] += step[3];
        }
    }
}
