#pragma once

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <vector>

class QPainter;

// Bananas: curved yellow crescents with a green-brown stalk, a dark tip and a
// thin outline. A banana is drawn in its own frame: stalk end at the origin,
// tip at (length, 0), bending so that its belly bulges towards +y.
class BananaPainter
{
public:
    // `count` bananas fanned from one stalk on a transparent square. The
    // circle maps the square's inscribed disc, so the bunch is scaled to fill
    // that disc and nothing is drawn outside it.
    static QImage Bunch(int count, int size);

    // Paints one banana placed by `place` (its frame to the painter's).
    static void Paint(QPainter& painter, const QTransform& place, double length);

    // The banana's outline, stalk included, in its own frame.
    static QPainterPath Outline(double length);

    // Fits shapes into the disc of `radius` about `centre`: returns the
    // transform that scales and moves them so the farthest point touches it.
    static QTransform FitToDisc(const std::vector<QPainterPath>& shapes, QPointF centre, double radius);

    // Transparent pixels take `colour` (alpha stays 0), so that filtering at
    // the edge blends towards the outline and not towards black.
    static QImage WithEdgeColour(const QImage& premultiplied, QRgb colour);

    static constexpr QRgb kOutline = 0xFF6E4E14;
};
