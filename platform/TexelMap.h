#pragma once

#include "RenderTypes.h"

#include <cmath>

// A texture's pixel grid mapped onto the target by one triangle's corners:
// target = linear * texel + offset, with x' = a*s + b*t + x and
// y' = c*s + d*t + y for texel (s, t). Invalid when the corners' texture
// coordinates span no area.
struct TexelMap
{
    double a = 0, b = 0, c = 0, d = 0;
    double x = 0, y = 0;
    bool valid = false;

    // p: the corners in target pixels (anything with x and y); v: their
    // texture coordinates; width, height: the texture's size.
    template <class Point>
    TexelMap(const Point* p, const TexturedVertex* v, double width, double height)
    {
        const double s1 = (v[1].u - v[0].u) * width, t1 = (v[1].v - v[0].v) * height;
        const double s2 = (v[2].u - v[0].u) * width, t2 = (v[2].v - v[0].v) * height;
        const double det = s1 * t2 - s2 * t1;
        if (std::abs(det) < 1e-9)
        {
            return;
        }
        const double x1 = p[1].x - p[0].x, y1 = p[1].y - p[0].y;
        const double x2 = p[2].x - p[0].x, y2 = p[2].y - p[0].y;
        a = (x1 * t2 - x2 * t1) / det;
        b = (x2 * s1 - x1 * s2) / det;
        c = (y1 * t2 - y2 * t1) / det;
        d = (y2 * s1 - y1 * s2) / det;
        x = p[0].x - a * v[0].u * width - b * v[0].v * height;
        y = p[0].y - c * v[0].u * width - d * v[0].v * height;
        valid = std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
    }

    template <class Point>
    bool Fits(const Point& p, const TexturedVertex& v, double width, double height) const
    {
        const double s = v.u * width, t = v.v * height;
        return std::abs(a * s + b * t + x - p.x) < 0.25 && std::abs(c * s + d * t + y - p.y) < 0.25;
    }

    // Neither turned nor sheared: the texture's rows stay rows, to within a
    // thousandth of a pixel across the whole texture (float transforms leave
    // that much on shapes that never turn).
    bool Aligned(double width, double height) const
    {
        return std::abs(b) * height < 1e-3 && std::abs(c) * width < 1e-3;
    }
};
