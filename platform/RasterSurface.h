#pragma once

#include "RenderDevice.h"

#include <QImage>
#include <QPainter>

#include <array>

// A raster swap chain's back buffer: two images in the window system's own
// 32-bit format, drawn into by turns, so the window can keep showing one
// while the next is drawn without either being copied.
class RasterSurface : public RenderSurface
{
public:
    RasterSurface(int width, int height);
    ~RasterSurface() override;

    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    int Width() const override { return width; }
    int Height() const override { return height; }

    // The image being drawn; write to it only while no painter is open.
    QImage& Image() { return images[current]; }
    // A painter open on the image being drawn, opened when first asked for.
    QPainter& Painter();
    // Closes the painter, so the image holds everything drawn.
    void Finish();
    // Finishes the image being drawn, hands it out and draws into the other
    // one from now on.
    const QImage& Flip();
    // The image last handed out by Flip; null before.
    const QImage& Presented() const { return presented < 0 ? none : images[presented]; }

private:
    int width;
    int height;
    std::array<QImage, 2> images;
    int current = 0;
    int presented = -1;
    QPainter painter;
    QImage none;
};
