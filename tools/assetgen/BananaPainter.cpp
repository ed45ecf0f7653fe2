#include "BananaPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

constexpr double kBend = 70.0 * std::numbers::pi / 180.0; // total turn along the banana
constexpr double kWidth = 0.28;                           // thickness / length
constexpr double kStalk = 0.12;                           // stalk length / length

struct Arc
{
    QPointF centre;
    double radius;
    double startAngle; // at the stalk end
    double endAngle;   // at the tip
};

Arc ArcFor(double length)
{
    const double radius = length / (2.0 * std::sin(kBend / 2.0));
    return {QPointF(length / 2.0, -radius * std::cos(kBend / 2.0)), radius,
            std::numbers::pi / 2.0 + kBend / 2.0, std::numbers::pi / 2.0 - kBend / 2.0};
}

// Thickness along the banana, s = 0 at the stalk end, 1 at the tip: a
// narrow neck, a full body and a blunt end.
double Thickness(double s, double length)
{
    const double body = std::pow(std::sin(std::numbers::pi * (0.04 + 0.9 * s)), 0.6);
    return length * kWidth * std::max(body, 0.16);
}

QPointF OnArc(const Arc& arc, double s, double offset)
{
    const double a = arc.startAngle + (arc.endAngle - arc.startAngle) * s;
    return arc.centre + QPointF(std::cos(a), std::sin(a)) * (arc.radius + offset);
}

QPainterPath Body(double length)
{
    const Arc arc = ArcFor(length);
    constexpr int kSteps = 48;
    QPainterPath path;
    for (int i = 0; i <= kSteps; ++i)
    {
        const double s = static_cast<double>(i) / kSteps;
        const QPointF p = OnArc(arc, s, Thickness(s, length) / 2.0);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    for (int i = kSteps; i >= 0; --i)
    {
        const double s = static_cast<double>(i) / kSteps;
        path.lineTo(OnArc(arc, s, -Thickness(s, length) / 2.0));
    }
    path.closeSubpath();
    return path;
}

// The stalk continues the banana backwards along its tangent at the neck.
QPainterPath Stalk(double length)
{
    const Arc arc = ArcFor(length);
    const QPointF neck = OnArc(arc, 0.0, 0.0);
    const double tangent = arc.startAngle + std::numbers::pi / 2.0; // pointing back out of the banana
    const QPointF dir(std::cos(tangent), std::sin(tangent));
    const QPointF side(-dir.y(), dir.x());
    const double half = length * kWidth * 0.13;
    const QPointF end = neck + dir * (length * kStalk);
    QPainterPath path(neck + side * half * 1.2);
    path.lineTo(end + side * half);
    path.lineTo(end - side * half);
    path.lineTo(neck - side * half * 1.2);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath BananaPainter::Outline(double length)
{
    QPainterPath path = Body(length);
    path.addPath(Stalk(length));
    return path.simplified();
}

void BananaPainter::Paint(QPainter& painter, const QTransform& place, double length)
{
    painter.save();
    painter.setTransform(place, true);
    const Arc arc = ArcFor(length);
    const double width = length * kWidth;
    const QPainterPath body = Body(length);
    const double scale = std::sqrt(std::abs(place.determinant()));
    // Lines about 1.4 output pixels wide, whatever the banana's scale.
    const double line = 1.4 / scale;

    // Rounded look: darker on the inner curve, a highlight along the belly.
    const double outer = arc.radius + width / 2.0;
    auto at = [&](double offset)
    {
        return std::clamp((arc.radius + offset) / outer, 0.0, 1.0);
    };
    QRadialGradient shade(arc.centre, outer);
    shade.setColorAt(0.0, QColor(214, 160, 24));
    shade.setColorAt(at(-width * 0.5), QColor(214, 160, 24));
    shade.setColorAt(at(-width * 0.15), QColor(250, 214, 58));
    shade.setColorAt(at(width * 0.22), QColor(255, 238, 120));
    shade.setColorAt(at(width * 0.5), QColor(228, 176, 36));
    shade.setColorAt(1.0, QColor(228, 176, 36));
    painter.fillPath(body, shade);

    // Green towards the stalk end.
    QLinearGradient green(QPointF(0, 0), OnArc(arc, 0.3, 0.0));
    green.setColorAt(0.0, QColor(120, 150, 40, 200));
    green.setColorAt(1.0, QColor(120, 150, 40, 0));
    painter.fillPath(body, green);

    // A faint ridge along the length.
    QPainterPath ridge;
    for (int i = 0; i <= 32; ++i)
    {
        const double s = 0.08 + 0.84 * i / 32.0;
        const QPointF p = OnArc(arc, s, Thickness(s, length) * 0.12);
        if (i == 0)
            ridge.moveTo(p);
        else
            ridge.lineTo(p);
    }
    painter.strokePath(ridge, QPen(QColor(190, 140, 30, 120), line));

    // Dark blossom end.
    const QPointF tip = OnArc(arc, 0.985, 0.0);
    painter.setBrush(QColor(70, 48, 22));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(tip, width * 0.12, width * 0.12);

    const QPainterPath stalk = Stalk(length);
    QLinearGradient stalkShade(OnArc(arc, 0.0, 0.0), stalk.boundingRect().center());
    stalkShade.setColorAt(0.0, QColor(130, 140, 50));
    stalkShade.setColorAt(1.0, QColor(96, 70, 30));
    painter.fillPath(stalk, stalkShade);

    QPen outline(QColor::fromRgba(kOutline), line);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(body, outline);
    painter.strokePath(stalk, outline);
    painter.restore();
}

QTransform BananaPainter::FitToDisc(const std::vector<QPainterPath>& shapes, QPointF centre, double radius)
{
    std::vector<QPointF> points;
    QRectF bounds;
    for (const QPainterPath& shape : shapes)
    {
        bounds = bounds.united(shape.boundingRect());
        for (const QPolygonF& polygon : shape.toFillPolygons())
            points.insert(points.end(), polygon.begin(), polygon.end());
    }
    auto farthestFrom = [&](QPointF c)
    {
        double farthest = 0.0;
        for (const QPointF& p : points)
            farthest = std::max(farthest, std::hypot(p.x() - c.x(), p.y() - c.y()));
        return farthest;
    };
    auto onFruit = [&](QPointF c)
    {
        const double margin = std::min(bounds.width(), bounds.height()) * 0.04;
        for (const QPointF d : {QPointF(0, 0), QPointF(margin, 0), QPointF(-margin, 0), QPointF(0, margin),
                                QPointF(0, -margin)})
        {
            bool covered = false;
            for (const QPainterPath& shape : shapes)
                covered = covered || shape.contains(c + d);
            if (!covered)
                return false;
        }
        return true;
    };
    // The smallest circle round a crescent is centred in its hollow; look
    // for the centre on the fruit itself that needs the smallest circle, so
    // the middle of the picture is never empty.
    QPointF best = bounds.center();
    double bestFarthest = std::numeric_limits<double>::max();
    const double step = std::max(bounds.width(), bounds.height()) / 100.0;
    for (double y = bounds.top(); y <= bounds.bottom(); y += step)
    {
        for (double x = bounds.left(); x <= bounds.right(); x += step)
        {
            const QPointF c(x, y);
            const double farthest = farthestFrom(c);
            if (farthest < bestFarthest && onFruit(c))
            {
                best = c;
                bestFarthest = farthest;
            }
        }
    }
    const double scale = radius / bestFarthest;
    QTransform fit;
    fit.translate(centre.x(), centre.y());
    fit.scale(scale, scale);
    fit.translate(-best.x(), -best.y());
    return fit;
}

QImage BananaPainter::WithEdgeColour(const QImage& premultiplied, QRgb colour)
{
    QImage image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = colour & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            if (qAlpha(row[x]) == 0)
                row[x] = clear;
        }
    }
    return image;
}

QImage BananaPainter::Bunch(int count, int size)
{
    // Fan angles (degrees) of each banana about the bunch's axis, drawn in
    // this order so the middle one lies on top.
    static const std::vector<std::vector<double>> kFans{{0.0}, {-11.0, 11.0}, {-24.0, 24.0, 0.0}};
    const std::vector<double>& fan = kFans[std::clamp(count, 1, 3) - 1];
    const double length = 100.0;
    // The bunch's axis leans so the bananas lie across the disc diagonally.
    const double axis = count == 1 ? -28.0 : -40.0;

    std::vector<QTransform> places;
    std::vector<QPainterPath> shapes;
    for (double angle : fan)
    {
        QTransform place;
        place.rotate(axis + angle);
        places.push_back(place);
        shapes.push_back(place.map(Outline(length)));
    }
    // Leave a pixel or two for the outline and the filtering at the rim.
    const QTransform fit = FitToDisc(shapes, QPointF(size / 2.0, size / 2.0), size / 2.0 - 3.0);

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QTransform& place : places)
        Paint(painter, place * fit, length);
    painter.end();
    return WithEdgeColour(image, kOutline);
}
