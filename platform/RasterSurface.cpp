#include "RasterSurface.h"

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
    presented = current;
    current = 1 - current;
    return images[presented];
}
