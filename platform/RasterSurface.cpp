#include "RasterSurface.h"

#include <cstring>

namespace
{
// More rectangles than this are joined: past it, copying an overlap twice
// costs less than keeping them apart.
constexpr std::size_t maxDamageRects = 16;

// Copies the rectangle (clipped to both) between images of one format.
void CopyRect(const QImage& from, QImage& to, const QRect& rect)
{
    const QRect r = rect & from.rect() & to.rect();
    if (r.isEmpty())
    {
        return;
    }
    const std::size_t bytes = std::size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
    {
        std::memcpy(to.scanLine(y) + std::size_t(r.left()) * 4, from.constScanLine(y) + std::size_t(r.left()) * 4,
                    bytes);
    }
}
} // namespace

RasterSurface::RasterSurface(int width, int height) : width(width), height(height)
{
    for (QImage& image : images)
    {
        // Frames are opaque: the window system's 32-bit format without alpha.
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
}

RasterSurface::~RasterSurface()
{
    Finish();
}

QPainter& RasterSurface::Painter()
{
    if (!painter.isActive())
    {
        painter.begin(&images[current]);
    }
    return painter;
}

void RasterSurface::Finish()
{
    if (painter.isActive())
    {
        painter.end();
    }
}

void RasterSurface::ApplyClear()
{
    if (pendingClear)
    {
        images[current].fill(*pendingClear);
        pendingClear.reset();
    }
}

const QImage& RasterSurface::Flip()
{
    ApplyClear();
    Finish();
    // Both images over the same still layer differ only where either
    // image's moving part lies.
    const int before = presented;
    candidates.clear();
    if (before < 0 || before == current || imageGeneration[std::size_t(current)] == 0 ||
        imageGeneration[std::size_t(current)] != imageGeneration[std::size_t(before)])
    {
        candidates.push_back(images[current].rect());
    }
    else
    {
        candidates = damage[std::size_t(current)];
        candidates.insert(candidates.end(), damage[std::size_t(before)].begin(), damage[std::size_t(before)].end());
    }
    // Of those, only the pixels that differ from the frame shown now. A
    // still part drawn anew each frame (a close-up following its hero)
    // changes nearly everywhere: comparing would cost more than it saves.
    if (before < 0 || before == current || imageGeneration[std::size_t(current)] == 0)
    {
        changed = candidates;
    }
    else
    {
        changed = changedTiles.Between(images[current], images[before], candidates);
    }
    presented = current;
    current = 1 - current;
    return images[presented];
}

bool RasterSurface::RestoreStill(std::uint64_t key)
{
    ApplyClear();
    Finish();
    frameDamage.clear();
    QImage& image = images[current];
    if (!stillKey || *stillKey != key)
    {
        // A still part that changes every frame (a close-up that follows
        // its hero) is drawn whole each time; it is kept once it stays. One
        // that changes after standing is kept at once: the next frame, often
        // many ticks later (a turn starting after the idle title), shows it
        // again more likely than not.
        drawingStill = askedKey == key || !lastAskMissed;
        lastAskMissed = true;
        drawingKey = key;
        askedKey = key;
        imageGeneration[std::size_t(current)] = 0;
        return false;
    }
    askedKey = key;
    lastAskMissed = false;
    const std::size_t index = std::size_t(current);
    if (imageGeneration[index] != stillGeneration)
    {
        CopyRect(still, image, image.rect());
        imageGeneration[index] = stillGeneration;
        damage[index].clear();
    }
    for (const QRect& rect : damage[index])
    {
        CopyRect(still, image, rect);
    }
    return true;
}

void RasterSurface::KeepStill()
{
    if (!drawingStill)
    {
        return;
    }
    drawingStill = false;
    ApplyClear();
    Finish();
    const QImage& image = images[current];
    if (still.size() != image.size() || still.format() != image.format())
    {
        still = QImage(image.size(), image.format());
    }
    CopyRect(image, still, image.rect());
    stillKey = drawingKey;
    ++stillGeneration;
    imageGeneration[std::size_t(current)] = stillGeneration;
}

void RasterSurface::AddDamage(const QRect& rect)
{
    const QRect r = rect & images[current].rect();
    if (r.isEmpty())
    {
        return;
    }
    for (QRect& known : frameDamage)
    {
        if (known.intersects(r.adjusted(-1, -1, 1, 1)))
        {
            known |= r;
            return;
        }
    }
    if (frameDamage.size() < maxDamageRects)
    {
        frameDamage.push_back(r);
        return;
    }
    // Joined to the one that grows least.
    auto best = frameDamage.begin();
    qint64 growth = -1;
    for (auto it = frameDamage.begin(); it != frameDamage.end(); ++it)
    {
        const QRect joined = *it | r;
        const qint64 more = qint64(joined.width()) * joined.height() - qint64(it->width()) * it->height();
        if (growth < 0 || more < growth)
        {
            growth = more;
            best = it;
        }
    }
    *best |= r;
}

bool RasterSurface::Reaches(const QRect& rect) const
{
    for (const QRect& known : frameDamage)
    {
        if (known.intersects(rect))
        {
            return true;
        }
    }
    return false;
}

void RasterSurface::EndFrame(bool layered)
{
    ApplyClear();
    Finish();
    const std::size_t index = std::size_t(current);
    drawingStill = false;
    if (layered && imageGeneration[index] == stillGeneration && stillGeneration > 0)
    {
        damage[index].swap(frameDamage);
    }
    else
    {
        imageGeneration[index] = 0;
        damage[index].clear();
    }
    frameDamage.clear();
}
