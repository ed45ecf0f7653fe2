#include "TriangleFiller.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The smallest whole number not below the value, without a library call.
int Ceiling(float value)
{
    value = std::clamp(value, -1e9f, 1e9f);
    const int whole = int(value);
    return whole + (value > float(whole) ? 1 : 0);
}

// Saturated into a range every filler's value fits, NaN to its low end.
double Saturated(double value)
{
    constexpr double limit = 1e15;
    return value > -limit ? (value < limit ? value : limit) : -limit;
}

// Nearest whole number, halves away from zero: llround inline, as fills
// call it for every triangle.
std::int64_t Round(double value)
{
    value = Saturated(value);
    return value >= 0.0 ? std::int64_t(value + 0.5) : -std::int64_t(0.5 - value);
}

std::int64_t Floor(double value)
{
    value = Saturated(value);
    const auto whole = std::int64_t(value);
    return whole - (double(whole) > value ? 1 : 0);
}

float Channel(std::uint32_t color, int shift)
{
    return float((color >> shift) & 0xFFu);
}

// Top to bottom, ties left to right, so a shared edge is always walked the
// same way and both triangles find the same crossings.
void SortCorners(std::array<ScreenVertex, 3>& v)
{
    std::sort(v.begin(), v.end(),
              [](const ScreenVertex& p, const ScreenVertex& q)
              { return p.y < q.y || (p.y == q.y && p.x < q.x); });
}

// Calls span(row, first, end) for every row of the sorted triangle with the
// columns whose pixel centres lie inside, [first, end), within the target.
template <class Span>
void Spans(const std::array<ScreenVertex, 3>& v, int width, int height, const Span& span)
{
    // Each edge's x at a row centre, from its upper end.
    const auto slope = [](const ScreenVertex& p, const ScreenVertex& q)
    {
        return (q.x - p.x) / (q.y - p.y);
    };
    const float longSlope = slope(v[0], v[2]);
    const float upperSlope = slope(v[0], v[1]);
    const float lowerSlope = slope(v[1], v[2]);
    // Rows whose centre lies in [top, bottom).
    const int firstRow = std::max(0, Ceiling(v[0].y - 0.5f));
    const int endRow = std::min(height, Ceiling(v[2].y - 0.5f));
    for (int row = firstRow; row < endRow; ++row)
    {
        const float y = float(row) + 0.5f;
        const float longX = v[0].x + (y - v[0].y) * longSlope;
        const float shortX =
            y < v[1].y ? v[0].x + (y - v[0].y) * upperSlope : v[1].x + (y - v[1].y) * lowerSlope;
        const float left = std::min(longX, shortX);
        const float right = std::max(longX, shortX);
        // Columns whose centre lies in [left, right).
        const int first = std::max(0, Ceiling(left - 0.5f));
        const int end = std::min(width, Ceiling(right - 0.5f));
        if (first >= end)
        {
            continue;
        }
        span(row, first, end);
    }
}

// Premultiplied source over an opaque target, each channel rounded.
std::uint32_t Over(std::uint32_t source, std::uint32_t target)
{
    const std::uint32_t keep = 255 - (source >> 24);
    const auto over = [&](int shift)
    {
        return std::min(255u, ((source >> shift) & 0xFFu) + (((target >> shift) & 0xFFu) * keep + 127) / 255);
    };
    return 0xFF000000u | over(16) << 16 | over(8) << 8 | over(0);
}

// p and q mixed by weight/256 of q, all four channels at once, two by two.
std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t weight)
{
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = (((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
    const std::uint32_t alphaGreen =
        (((p >> 8) & 0xFF00FFu) * keep + ((q >> 8) & 0xFF00FFu) * weight) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// False for corners that are not finite or a triangle wholly outside.
bool Visible(const std::array<ScreenVertex, 3>& v, int width, int height)
{
    for (const ScreenVertex& p : v)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            return false;
        }
    }
    const auto [minX, maxX] = std::minmax({v[0].x, v[1].x, v[2].x});
    const auto [minY, maxY] = std::minmax({v[0].y, v[1].y, v[2].y});
    return maxX >= 0.0f && maxY >= 0.0f && minX <= float(width) && minY <= float(height);
}
} // namespace

TriangleFiller::TriangleFiller(QImage& target) : target(target) {}

void TriangleFiller::Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, bool smooth,
                          std::uint32_t flatColor, bool blend, std::vector<PixelRun>* written)
{
    std::array<ScreenVertex, 3> v{a, b, c};
    if (!Visible(v, target.width(), target.height()))
    {
        return;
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
    // Alpha counts only when blending.
    const int channels = blend ? 4 : 3;
    for (int k = 0; k < channels; ++k)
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
    SortCorners(v);

    // Channels in fixed point with 20 fraction bits, the rounding half added
    // in: the value at pixel (column, row) is start + column * step + row * rowStep.
    constexpr double one = 1 << 20;
    std::array<std::int64_t, 4> start{};
    std::array<std::int32_t, 4> step{};
    std::array<std::int64_t, 4> rowStep{};
    for (int k = 0; k < channels; ++k)
    {
        const double centre = double(base[k]) + double(dx[k]) * (0.5 - double(origin.x)) +
                              double(dy[k]) * (0.5 - double(origin.y)) + 0.5;
        start[k] = Floor(centre * one);
        step[k] = std::int32_t(std::clamp<std::int64_t>(Round(double(dx[k]) * one),
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
        rowStep[k] = Round(double(dy[k]) * one);
    }
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    Spans(v, target.width(), target.height(),
          [&](int row, int first, int end)
          {
              if (written)
              {
                  written->push_back({row, first, end});
              }
              auto* line = reinterpret_cast<std::uint32_t*>(bits + row * stride);
              std::array<std::int32_t, 4> value{};
              for (int k = 0; k < channels; ++k)
              {
                  value[k] =
                      std::int32_t(start[k] + std::int64_t(first) * step[k] + std::int64_t(row) * rowStep[k]);
              }
              const auto channel = [](std::int32_t fixed)
              {
                  return std::clamp(fixed >> 20, 0, 255);
              };
              // Rows of one colour (the level's platforms shade top to bottom).
              if (step[0] == 0 && step[1] == 0 && step[2] == 0 && !blend)
              {
                  const std::uint32_t pixel = 0xFF000000u | std::uint32_t(channel(value[0]) << 16) |
                                              std::uint32_t(channel(value[1]) << 8) |
                                              std::uint32_t(channel(value[2]));
                  std::fill(line + first, line + end, pixel);
                  return;
              }
              // Channels are linear along the row: when both ends need no
              // clamping, no pixel between them does.
              const auto inRange = [&](int k)
              {
                  const std::int64_t last = std::int64_t(value[k]) + std::int64_t(end - 1 - first) * step[k];
                  return value[k] >= 0 && value[k] < (256 << 20) && last >= 0 && last < (256 << 20);
              };
              if (!blend && inRange(0) && inRange(1) && inRange(2))
              {
                  std::uint32_t r = std::uint32_t(value[0]), g = std::uint32_t(value[1]),
                                bl = std::uint32_t(value[2]);
                  const auto dr = std::uint32_t(step[0]), dg = std::uint32_t(step[1]),
                             db = std::uint32_t(step[2]);
                  for (int column = first; column < end; ++column, r += dr, g += dg, bl += db)
                  {
                      line[column] = 0xFF000000u | (r >> 20) << 16 | (g >> 20) << 8 | bl >> 20;
                  }
                  return;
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
          });
}

void TriangleFiller::Copy(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                          const QImage& image, int left, int top, bool blend)
{
    std::array<ScreenVertex, 3> v{a, b, c};
    if (!Visible(v, target.width(), target.height()))
    {
        return;
    }
    SortCorners(v);
    const bool opaque = !blend || !image.hasAlphaChannel();
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    Spans(v, target.width(), target.height(),
          [&](int row, int first, int end)
          {
              // Only what the image covers.
              if (row < top || row >= top + image.height())
              {
                  return;
              }
              first = std::max(first, left);
              end = std::min(end, left + image.width());
              if (first >= end)
              {
                  return;
              }
              auto* line = reinterpret_cast<std::uint32_t*>(bits + row * stride) + first;
              const auto* source =
                  reinterpret_cast<const std::uint32_t*>(image.constScanLine(row - top)) + (first - left);
              if (opaque)
              {
                  std::copy(source, source + (end - first), line);
                  return;
              }
              for (int i = 0; i < end - first; ++i)
              {
                  line[i] = Over(source[i], line[i]);
              }
          });
}

void TriangleFiller::Sample(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                            const QImage& image, const TexelPlane& plane, bool blend)
{
    std::array<ScreenVertex, 3> v{a, b, c};
    if (image.isNull() || !Visible(v, target.width(), target.height()))
    {
        return;
    }
    SortCorners(v);
    const bool over = blend && image.hasAlphaChannel();
    const int width = image.width();
    const int height = image.height();
    const uchar* texels = image.constBits();
    const qsizetype texelStride = image.bytesPerLine();
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    // Texel positions in fixed point with 16 fraction bits; 64 bits, so a
    // plane that runs far beyond the image cannot wrap.
    constexpr double one = 65536.0;
    const auto fixed = [](double value)
    {
        return Round(value * one);
    };
    const std::int64_t sStep = fixed(plane.sx);
    const std::int64_t tStep = fixed(plane.tx);
    Spans(v, target.width(), target.height(),
          [&](int row, int first, int end)
          {
              auto* line = reinterpret_cast<std::uint32_t*>(bits + row * stride);
              const double x = double(first) + 0.5;
              const double y = double(row) + 0.5;
              // Texel centres lie at half steps: the weights count from the
              // centre above and left of the sampled point.
              std::int64_t s = fixed(plane.s0 + plane.sx * x + plane.sy * y - 0.5);
              std::int64_t t = fixed(plane.t0 + plane.tx * x + plane.ty * y - 0.5);
              for (int column = first; column < end; ++column, s += sStep, t += tStep)
              {
                  const std::int64_t left = s >> 16;
                  const std::int64_t upper = t >> 16;
                  const int x0 = int(std::clamp<std::int64_t>(left, 0, width - 1));
                  const int x1 = int(std::clamp<std::int64_t>(left + 1, 0, width - 1));
                  const int y0 = int(std::clamp<std::int64_t>(upper, 0, height - 1));
                  const int y1 = int(std::clamp<std::int64_t>(upper + 1, 0, height - 1));
                  const auto* above = reinterpret_cast<const std::uint32_t*>(texels + y0 * texelStride);
                  const auto* below = reinterpret_cast<const std::uint32_t*>(texels + y1 * texelStride);
                  const std::uint32_t fx = std::uint32_t(s >> 8) & 0xFFu;
                  const std::uint32_t fy = std::uint32_t(t >> 8) & 0xFFu;
                  const std::uint32_t texel =
                      Mix(Mix(above[x0], above[x1], fx), Mix(below[x0], below[x1], fx), fy);
                  line[column] = over ? Over(texel, line[column]) : texel | 0xFF000000u;
              }
          });
}
