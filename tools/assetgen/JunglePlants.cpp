/*
 * Builds plants from filled leaf outlines and stroked stems, drawn straight onto the caller's
 * painter. Leaf supplies the one outline shared by fronds, broad leaves and the leaves on vines
 * and strands. Vines and strands first stroke their stem, then pass the same path to LeavesAlong,
 * so the leaves lie on top of it. Random sizes and angles come from the caller's Prng, so adding,
 * removing or reordering a draw changes whatever is later drawn from that generator.
 */
#include "JunglePlants.h"

#include "Prng.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

namespace
{

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Screen y points down, so growing angles turn clockwise and 90 degrees is straight down.
QPointF Along(QPointF from, double angleDegrees, double distance)
{
    return from + QPointF(std::cos(Radians(angleDegrees)), std::sin(Radians(angleDegrees))) * distance;
}

void LeavesAlong(QPainter& painter, const QPainterPath& stem, const QColor& color, double leafLength,
                 Prng& rng)
{
    // Spacing is 0.45 of a leaf, so neighbours overlap: a stem of 100 with leaves of 10 gives a
    // count of 22 and 21 leaves. Starting at 1 keeps both ends bare, and a very short stem gets no
    // leaves.
    const int count = static_cast<int>(stem.length() / (leafLength * 0.45));
    for (int i = 1; i < count; ++i)
    {
        const double t = static_cast<double>(i) / count;
        const QPointF p = stem.pointAtPercent(t);
        // Leaves hang: mostly downwards, alternating sides.
        const double side = (i % 2 == 0) ? 1.0 : -1.0;
        // Side 1 gives 115 to 150 degrees, down and to the left; side -1 gives 30 to 65, down and
        // to the right.
        const double angle = 90.0 + side * rng.Range(25.0, 60.0);
        const double length = leafLength * rng.Range(0.7, 1.2);
        // QColor::lighter darkens for factors under 100, so leaves vary both ways around the
        // stem's colour.
        painter.fillPath(JunglePlants::Leaf(p, angle, length, length * 0.45),
                         color.lighter(static_cast<int>(rng.Range(90.0, 115.0))));
    }
}

} // namespace

QPainterPath JunglePlants::Leaf(QPointF base, double angleDegrees, double length, double width)
{
    const QPointF tip = Along(base, angleDegrees, length);
    const QPointF mid = Along(base, angleDegrees, length * 0.45);
    // A quadratic curve reaches only halfway to its control point, so the finished leaf is about
    // `width` across in total: a width of 50 bulges 25 to each side.
    const QPointF left = Along(mid, angleDegrees - 90.0, width);
    const QPointF right = Along(mid, angleDegrees + 90.0, width);
    QPainterPath path(base);
    path.quadTo(left, tip);
    path.quadTo(right, base);
    path.closeSubpath();
    return path;
}

void JunglePlants::DrawFrond(QPainter& painter, QPointF base, double angleDegrees, double length,
                             double droop, const QColor& color, Prng& rng)
{
    // Walk along the stalk, bending it by `droop` degrees over its length.
    const int segments = 24;
    QPointF p = base;
    // Positive droop turns the stalk clockwise, which sags a frond pointing right but lifts one
    // pointing left; that one needs a negative droop.
    double angle = angleDegrees;
    QPainterPath stalk(base);
    for (int i = 0; i < segments; ++i)
    {
        // t stops at 23/24, so the sine below starts at about 0.45, peaks near t = 0.41 and ends
        // near 0.11, leaving small leaflets at the tip.
        const double t = static_cast<double>(i) / segments;
        const double step = length / segments;
        const QPointF next = Along(p, angle, step);
        stalk.lineTo(next);
        // Leaflets shrink towards the tip and sweep back from the stalk.
        const double leaflet =
            length * 0.32 * std::sin(std::numbers::pi * (0.15 + 0.85 * t)) * rng.Range(0.85, 1.1);
        for (double side : {-1.0, 1.0})
        {
            const double a = angle + side * rng.Range(40.0, 60.0) + droop * 0.4;
            painter.fillPath(Leaf(p, a, leaflet, leaflet * 0.13), color);
        }
        p = next;
        angle += droop / segments;
    }
    QPen pen(color, std::max(1.0, length * 0.012));
    pen.setCapStyle(Qt::RoundCap);
    // Stroked after the leaflets so that the stalk covers their bases.
    painter.strokePath(stalk, pen);
}

void JunglePlants::DrawBroadLeaf(QPainter& painter, QPointF root, double angleDegrees, double length,
                                 const QColor& color)
{
    // The blade keeps its full length beyond the stalk, so the plant reaches 1.35 times `length`
    // from the root.
    const QPointF base = Along(root, angleDegrees, length * 0.35);
    QPen stalk(color, std::max(1.5, length * 0.03));
    stalk.setCapStyle(Qt::RoundCap);
    painter.setPen(stalk);
    painter.drawLine(root, base);
    painter.setPen(Qt::NoPen);
    painter.fillPath(Leaf(base, angleDegrees, length, length * 0.5), color);
    QPainterPath rib(base);
    rib.quadTo(Along(base, angleDegrees - 4.0, length * 0.5), Along(base, angleDegrees, length * 0.9));
    painter.strokePath(rib, QPen(color.lighter(125), std::max(1.0, length * 0.015)));
}

void JunglePlants::DrawVine(QPainter& painter, QPointF from, QPointF to, double sag, const QColor& color,
                            Prng& rng)
{
    // The curve's middle lies halfway to the control point, hence the doubling: a sag of 40 puts
    // the control point 80 below the chord and the vine 40 below it.
    const QPointF middle = (from + to) / 2.0 + QPointF(rng.Range(-0.1, 0.1) * sag, sag * 2.0);
    QPainterPath stem(from);
    stem.quadTo(middle, to);
    QPen pen(color, rng.Range(1.6, 2.6));
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(stem, pen);
    LeavesAlong(painter, stem, color, rng.Range(9.0, 14.0), rng);
}

void JunglePlants::DrawHangingStrand(QPainter& painter, QPointF top, double length, const QColor& color,
                                     Prng& rng)
{
    // The two control points lean opposite ways and make a shallow S. For a length of 200 the sway
    // is at most 24 and the tip ends at most 12 to the side.
    const double sway = rng.Range(-0.12, 0.12) * length;
    QPainterPath stem(top);
    stem.cubicTo(top + QPointF(sway, length * 0.35), top + QPointF(-sway, length * 0.7),
                 top + QPointF(sway * 0.5, length));
    QPen pen(color, rng.Range(1.2, 2.2));
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(stem, pen);
    LeavesAlong(painter, stem, color, rng.Range(8.0, 12.0), rng);
}
