#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class Prng;
class QPainter;

// Plant shapes shared by the backdrop and the icon.
class JunglePlants
{
public:
    // A pointed leaf from `base` along `angleDegrees` (0 = +x, screen y down).
    static QPainterPath Leaf(QPointF base, double angleDegrees, double length, double width);

    // A palm frond: a drooping stalk with leaflets on both sides.
    static void DrawFrond(QPainter& painter, QPointF base, double angleDegrees, double length, double droop,
                          const QColor& color, Prng& rng);

    // A broad leaf on a short stalk, with a lighter midrib.
    static void DrawBroadLeaf(QPainter& painter, QPointF root, double angleDegrees, double length,
                              const QColor& color);

    // A vine hanging in a sag between two points, with leaves along it.
    static void DrawVine(QPainter& painter, QPointF from, QPointF to, double sag, const QColor& color,
                         Prng& rng);

    // A strand hanging straight down from `top`, swaying a little, with leaves.
    static void DrawHangingStrand(QPainter& painter, QPointF top, double length, const QColor& color,
                                  Prng& rng);
};
