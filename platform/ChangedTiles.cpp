/*
 * Compares two frames tile by tile and turns the differing tiles into a short list of rectangles.
 * Between clips each candidate to the frame and lets Compare mark tiles in a shared grid; Collect
 * then reads the grid into runs and stacks them, JoinToFewer merges until the limit holds, and the
 * result is clipped to the frame again. The returned reference is to a member, overwritten by the
 * next call.
 */
#include "ChangedTiles.h"

#include <algorithm>
#include <cstring>

namespace
{
// Past this many runs of tiles the parts are first made whole tile rows: the
// joining below compares every pair.
constexpr std::size_t maxRuns = 96;

// Widened before the multiplication, which could overflow an int on large rectangles.
qint64 Area(const QRect& rect)
{
    return qint64(rect.width()) * rect.height();
}
} // namespace

const std::vector<QRect>& ChangedTiles::Between(const QImage& now, const QImage& before,
                                                const std::vector<QRect>& candidates)
{
    parts.clear();
    // Compare reads both images at the same coordinates as 32-bit words, so anything else falls
    // back to the whole frame, or to no parts if it is null.
    if (now.size() != before.size() || now.format() != before.format() || now.depth() != 32)
    {
        if (!now.isNull())
        {
            parts.push_back(now.rect());
        }
        return parts;
    }
    // Rounded up so a partial tile at the edge counts: a width of 100 gives 115 / 16 = 7 tiles,
    // the last 4 pixels wide.
    across = (now.width() + tile - 1) / tile;
    down = (now.height() + tile - 1) / tile;
    marked.assign(std::size_t(across) * std::size_t(down), 0);
    QRect bounds;
    for (const QRect& candidate : candidates)
    {
        const QRect area = candidate & now.rect();
        if (!area.isEmpty())
        {
            Compare(now, before, area);
            bounds |= area;
        }
    }
    if (!bounds.isEmpty())
    {
        Collect(bounds & now.rect());
        JoinToFewer();
        for (QRect& part : parts)
        {
            part &= now.rect();
        }
    }
    return parts;
}

void ChangedTiles::Compare(const QImage& now, const QImage& before, const QRect& area)
{
    const int firstTile = area.left() / tile;
    const int lastTile = area.right() / tile;
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        std::uint8_t* row = marked.data() + std::size_t(y / tile) * std::size_t(across);
        const auto* a = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
        const auto* b = reinterpret_cast<const std::uint32_t*>(before.constScanLine(y));
        for (int tx = firstTile; tx <= lastTile; ++tx)
        {
            // One difference settles a tile, so its later lines and overlapping candidates skip
            // the comparison.
            if (row[tx])
            {
                continue;
            }
            // QRect edges are inclusive: an area from 20 to 40 covers tiles 1 and 2 and compares
            // pixels 20 to 31, then 32 to 40.
            const int from = std::max(area.left(), tx * tile);
            const int to = std::min(area.right(), tx * tile + tile - 1);
            if (std::memcmp(a + from, b + from, std::size_t(to - from + 1) * sizeof(std::uint32_t)) != 0)
            {
                row[tx] = 1;
            }
        }
    }
}

void ChangedTiles::Collect(const QRect& bounds)
{
    const int firstColumn = bounds.left() / tile;
    const int lastColumn = bounds.right() / tile;
    const int firstRow = bounds.top() / tile;
    const int lastRow = bounds.bottom() / tile;
    // Runs of marked tiles along each tile row; a run exactly as wide as one
    // ending just above it lengthens that one.
    open.clear();
    // Stops early once there are too many runs, since the list is then rebuilt below.
    for (int ty = firstRow; ty <= lastRow && parts.size() <= maxRuns; ++ty)
    {
        const std::uint8_t* row = marked.data() + std::size_t(ty) * std::size_t(across);
        stillOpen.clear();
        for (int tx = firstColumn; tx <= lastColumn; ++tx)
        {
            if (!row[tx])
            {
                continue;
            }
            const int start = tx;
            while (tx + 1 <= lastColumn && row[tx + 1])
            {
                ++tx;
            }
            const QRect run(start * tile, ty * tile, (tx - start + 1) * tile, tile);
            // Indexes, not pointers, since push_back may move the parts. Both edges must match, so
            // the lengthened part covers no unmarked tile.
            const auto same = std::find_if(open.begin(), open.end(),
                                           [&](std::size_t index)
                                           {
                                               return parts[index].left() == run.left() &&
                                                      parts[index].right() == run.right();
                                           });
            if (same != open.end())
            {
                parts[*same].setBottom(run.bottom());
                stillOpen.push_back(*same);
            }
            else
            {
                stillOpen.push_back(parts.size());
                parts.push_back(run);
            }
        }
        open.swap(stillOpen);
    }
    if (parts.size() > maxRuns)
    {
        // One part per tile row, as wide as its marks.
        parts.clear();
        for (int ty = firstRow; ty <= lastRow; ++ty)
        {
            const std::uint8_t* row = marked.data() + std::size_t(ty) * std::size_t(across);
            int left = -1;
            int right = -1;
            for (int tx = firstColumn; tx <= lastColumn; ++tx)
            {
                if (row[tx])
                {
                    left = left < 0 ? tx : left;
                    right = tx;
                }
            }
            if (left >= 0)
            {
                parts.emplace_back(left * tile, ty * tile, (right - left + 1) * tile, tile);
            }
        }
    }
}

// Greedy: each round joins one pair, so the list shrinks by one until it fits. Two single tiles
// with one tile between them cost 768 - 256 - 256 = 256 extra pixels; overlapping parts can cost
// less than nothing.
void ChangedTiles::JoinToFewer()
{
    while (parts.size() > maxParts)
    {
        // The two whose joining adds the fewest pixels.
        std::size_t first = 0;
        std::size_t second = 1;
        qint64 least = Area(parts[0] | parts[1]) - Area(parts[0]) - Area(parts[1]);
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            for (std::size_t j = i + 1; j < parts.size(); ++j)
            {
                const qint64 more = Area(parts[i] | parts[j]) - Area(parts[i]) - Area(parts[j]);
                if (more < least)
                {
                    least = more;
                    first = i;
                    second = j;
                }
            }
        }
        parts[first] |= parts[second];
        // second is always greater than first, so erasing it leaves the joined part in place.
        parts.erase(parts.begin() + std::ptrdiff_t(second));
    }
}
