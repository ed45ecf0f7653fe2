/*
 * Draws a square icon from back to front: a shaded disc, leaves clipped to it, a rim, then the
 * banana over its own shadow. Disc, leaves and rim are sized from the size argument, so the layout
 * holds at any resolution. One fitted transform places both the shadow and the fruit, which keeps
 * them in step.
 */
#include "IconPainter.h"

#include "BananaPainter.h"
#include "JunglePlants.h"
#include "Prng.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;

} // namespace

QImage IconPainter::Paint(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const double radius = size * 0.47;

    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QRadialGradient green(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.3);
    green.setColorAt(0.0, QColor(92, 170, 84));
    green.setColorAt(1.0, QColor(18, 74, 38));
    painter.fillPath(disc, green);

    // Leaves reaching in from the rim.
    painter.save();
    painter.setClipPath(disc);
    Prng rng(0x1C0);
    for (int i = 0; i < 14; ++i)
    {
        // Leaves stand about 25.7 degrees apart before the jitter. Their bases lie just outside
        // the disc, where the clip hides them, and the added 180 degrees turns them inwards.
        const double angle = i * 360.0 / 14.0 + rng.Range(-8.0, 8.0);
        const QPointF base =
            centre + QPointF(std::cos(angle * kDegree), std::sin(angle * kDegree)) * radius * 1.05;
        const double length = radius * rng.Range(0.45, 0.7);
        painter.fillPath(
            JunglePlants::Leaf(base, angle + 180.0 + rng.Range(-20.0, 20.0), length, length * 0.3),
            QColor(20, 80, 36, 200));
    }
    // Lift the clip before stroking the rim, or its outer half would be cut away.
    painter.restore();
    painter.setPen(QPen(QColor(12, 48, 24), size / 64.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);

    const double length = 100.0;
    QTransform place;
    place.rotate(-32.0);
    const QTransform fit =
        BananaPainter::FitToDisc({place.map(BananaPainter::Outline(length))}, centre, radius * 0.86);
    // A soft shadow under the banana lifts it off the disc.
    painter.fillPath((place * fit * QTransform::fromTranslate(size * 0.02, size * 0.03))
                         .map(BananaPainter::Outline(length)),
                     QColor(0, 0, 0, 70));
    // Reads left to right: the banana is rotated first, then scaled and moved onto the disc.
    BananaPainter::Paint(painter, place * fit, length);
    painter.end();
    return BananaPainter::WithEdgeColour(image, qRgba(18, 74, 38, 0));
}
