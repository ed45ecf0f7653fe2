#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// An image enlarged both ways pixel for pixel as QImage::scaled with smooth
// transformation enlarges it, but any part of the result on its own: a
// picture shown at many times the view's size is never held whole.
class SmoothEnlarger
{
public:
    // Whether the source (32-bit) enlarged to width x height can be had in
    // parts: not smaller either way.
    static bool Handles(const QImage& source, int width, int height);

    // source as Handles accepts it; it is kept by reference. Mirrored as
    // QImage::mirror turns the enlargement.
    SmoothEnlarger(const QImage& source, int width, int height, bool mirrorX = false, bool mirrorY = false);

    int Width() const { return int(columns.size()); }
    int Height() const { return int(rows.size()); }

    // The result's pixels of part (within the result) into image (of the
    // source's format) with part's top-left at at.
    void Fill(const QRect& part, QImage& image, const QPoint& at) const;

private:
    // A result pixel's source pixel along one axis and its neighbour's
    // weight in 256ths.
    struct Step
    {
        int index;
        int weight;
    };
    static std::vector<Step> Steps(int source, int result);

    const QImage& source;
    std::vector<Step> columns;
    std::vector<Step> rows;
};
