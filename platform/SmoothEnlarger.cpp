/*
 * Enlarges an image by bilinear mixing, one requested rectangle at a time. The constructor works
 * out a source index and a neighbour weight for each result column and row, and Fill combines the
 * two tables to mix up to four source pixels per result pixel. Mirroring only reverses the tables.
 * The source image is held by reference and must outlive the object.
 */
#include "SmoothEnlarger.h"

#include <algorithm>
#include <cstdint>

namespace
{
// p and q mixed as p * (256 - w) + q * w in 256ths, each channel rounded down.
std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t w)
{
    const std::uint32_t keep = 256 - w;
    // Two channels share one word with eight spare bits above each. The weights sum to 256, so a
    // channel reaches at most 255 * 256 and cannot carry into the next. Mixing 100 and 200 with w
    // = 64 gives (19200 + 12800) >> 8 = 125.
    const std::uint32_t redBlue = (((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t alphaGreen = (((p >> 8) & 0xFF00FFu) * keep + ((q >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// Four pixels mixed down the columns first, then across, each step
// rounded down per channel: the order that gives Qt's own pixels.
std::uint32_t Mix4(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t wx, std::uint32_t wy)
{
    return Mix(Mix(top[0], bottom[0], wy), Mix(top[1], bottom[1], wy), wx);
}
} // namespace

bool SmoothEnlarger::Handles(const QImage& source, int width, int height)
{
    return !source.isNull() && source.depth() == 32 && width >= source.width() && height >= source.height();
}

SmoothEnlarger::SmoothEnlarger(const QImage& source, int width, int height, bool mirrorX, bool mirrorY)
    : source(source), columns(Steps(source.width(), width)), rows(Steps(source.height(), height))
{
    if (mirrorX)
    {
        // Each step still names its own source pixel and the following one, so the weights stay
        // right when the order is turned.
        std::reverse(columns.begin(), columns.end());
    }
    if (mirrorY)
    {
        std::reverse(rows.begin(), rows.end());
    }
}

std::vector<SmoothEnlarger::Step> SmoothEnlarger::Steps(int source, int result)
{
    // Result pixel centres mapped onto the source in 16.16 fixed point.
    std::vector<Step> steps(std::size_t(std::max(result, 0)));
    // For source 2 and result 4 the increment is 32768 and the start -16384, which gives index and
    // weight (0, 0), (0, 64), (0, 192), (1, 0).
    const std::int64_t increment = (std::int64_t(source) << 16) / result;
    std::int64_t at = std::int64_t(0x8000 * source / result) - 0x8000;
    for (Step& step : steps)
    {
        const auto index = int(at >> 16);
        step.index = std::max(0, index);
        // Before the first centre and from the last pixel on there is no neighbour to mix with;
        // weight 0 tells Fill not to read one.
        step.weight = index < 0 || index >= source - 1 ? 0 : int((at >> 8) & 0xFF);
        at += increment;
    }
    return steps;
}

void SmoothEnlarger::Fill(const QRect& part, QImage& image, const QPoint& at) const
{
    // Clipping may move the left or top edge; the output position below adds the same shift, so
    // the remaining pixels keep their places.
    const QRect r = part & QRect(0, 0, Width(), Height());
    const auto stride = std::size_t(source.bytesPerLine() / 4);
    for (int y = r.top(); y <= r.bottom(); ++y)
    {
        const Step row = rows[std::size_t(y)];
        const auto* top = reinterpret_cast<const std::uint32_t*>(source.constScanLine(row.index));
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(at.y() + y - part.top())) +
                    (at.x() + r.left() - part.left());
        for (int x = r.left(); x <= r.right(); ++x, ++out)
        {
            const Step column = columns[std::size_t(x)];
            const std::uint32_t* p = top + column.index;
            // Neighbours are read only for a positive weight, since p + stride or p[1] could
            // otherwise lie outside the image.
            if (row.weight > 0)
            {
                *out = column.weight > 0 ? Mix4(p, p + stride, std::uint32_t(column.weight), std::uint32_t(row.weight))
                                         : Mix(p[0], p[stride], std::uint32_t(row.weight));
            }
            else
            {
                *out = column.weight > 0 ? Mix(p[0], p[1], std::uint32_t(column.weight)) : p[0];
            }
        }
    }
}
