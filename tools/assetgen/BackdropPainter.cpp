/*
 * Paints a misty jungle backdrop into an image, back to front: sky, three forest layers, light
 * shafts, undergrowth, overhanging leaves and a darkened rim. Paint maps any size onto a drawing
 * 480 units high, and all the other steps work in those units. One random generator with a fixed
 * seed passes through the layers, the undergrowth and the fringe, so an extra draw in one step
 * changes everything painted after it.
 */
#include "BackdropPainter.h"

#include "JunglePlants.h"
#include "Prng.h"
#include "ValueNoise.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

const QColor kMist(172, 192, 180);

// Gives a at t = 0 and b at t = 1. Alpha is not carried over, so the result is opaque.
QColor Blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

QImage BackdropPainter::Paint(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves, vines and strokes are sized for a picture 480 pixels high;
    // other sizes scale the whole drawing, so it looks the same at any size.
    const double scale = height / 480.0;
    // From here on the painter takes drawing units: a 1920 by 960 image has scale 2, so width
    // becomes 960 and height 480.
    painter.scale(scale, scale);
    width = static_cast<int>(std::lround(width / scale));
    height = 480;
    Prng rng(0xBAC4D209);

    PaintSky(painter, width, height);
    // From the far, hazy forest to the nearer, darker one. The haze is bluish
    // so that the saturated green of the platforms stays apart from it.
    const Layer layers[] = {
        {0.38, 0.08, 0.06, 4, 3, 0.14, 0.5, QColor(134, 162, 160)},
        {0.50, 0.09, 0.07, 4, 3, 0.2, 0.75, QColor(98, 136, 124)},
        {0.64, 0.07, 0.08, 3, 2, 0.3, 1.0, QColor(66, 106, 86)},
    };
    // The order is the depth: each layer covers the feet of the one before.
    for (const Layer& layer : layers)
        PaintLayer(painter, width, height, layer, rng);
    PaintLightShafts(painter, width, height);
    PaintUndergrowth(painter, width, height, rng);
    PaintCanopyFringe(painter, width, height, rng);
    PaintVignette(painter, width, height);
    // Painting must be finished before the image is returned, while the painter still exists.
    painter.end();
    return image;
}

void BackdropPainter::PaintSky(QPainter& painter, int width, int height)
{
    // Fills the whole picture. This has to come first, because a new QImage starts with undefined
    // pixels.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(44, 76, 84));
    sky.setColorAt(0.35, QColor(120, 152, 152));
    sky.setColorAt(0.6, QColor(162, 182, 162));
    sky.setColorAt(1.0, QColor(100, 126, 112));
    painter.fillRect(0, 0, width, height, sky);

    // Soft light breaking through above the middle of the clearing.
    painter.save();
    painter.translate(width * 0.5, height * 0.3);
    // Halving the vertical scale turns the round glow into a flat ellipse, reaching 0.4 of the
    // width sideways and 0.2 of it up and down.
    painter.scale(1.0, 0.5);
    QRadialGradient glow(QPointF(0, 0), width * 0.4);
    glow.setColorAt(0.0, QColor(240, 230, 170, 150));
    // Same colour with no alpha, so the glow fades out without a dark edge.
    glow.setColorAt(1.0, QColor(240, 230, 170, 0));
    painter.fillRect(QRectF(-width, -height * 2.0, width * 2.0, height * 4.0), glow);
    painter.restore();
}

// Only collects puffs; PaintLayer paints them later, together with the layer's body. A lower
// flatness squeezes both the spread and the height of the puffs, which gives broad, flat crowns.
void BackdropPainter::AddCrown(std::vector<Puff>& puffs, QPointF centre, double radius, double flatness,
                               Prng& rng)
{
    const int count = 4 + rng.Below(3);
    for (int i = 0; i < count; ++i)
    {
        const double r = radius * rng.Range(0.45, 0.7);
        const QPointF at =
            centre + QPointF(rng.Signed() * radius * 1.1, rng.Signed() * radius * 0.3 * flatness);
        puffs.push_back({at, r, r * flatness * rng.Range(0.85, 1.0)});
    }
}

void BackdropPainter::PaintPuff(QPainter& painter, const Puff& puff, const QBrush& brush, Prng& rng)
{
    // Each piece is filled on its own: in one path, overlaps of opposite
    // winding would cancel and leave slivers of hole.
    QPainterPath ellipse;
    ellipse.addEllipse(puff.centre, puff.rx, puff.ry);
    painter.fillPath(ellipse, brush);
    // Leaves break up the upper rim so the clump reads as foliage.
    const int leaves = 7 + rng.Below(4);
    for (int i = 0; i < leaves; ++i)
    {
        // Angles run from 1.05 to 1.95 pi, and as y grows downwards that is the upper rim. Each
        // leaf has its own sector: with 7 leaves, the fourth (i = 3) at a draw of 0.5 gets 1.5 pi,
        // straight up.
        const double a = std::numbers::pi * (1.05 + 0.9 * (i + rng.Uniform()) / leaves);
        // At 0.9 of the radii the leaf starts inside the ellipse, so no gap shows at its root.
        const QPointF rim = puff.centre + QPointF(std::cos(a) * puff.rx * 0.9, std::sin(a) * puff.ry * 0.9);
        const double length = puff.rx * rng.Range(0.25, 0.4);
        painter.fillPath(JunglePlants::Leaf(rim, a * 180.0 / std::numbers::pi + rng.Range(-30.0, 30.0),
                                            length, length * 0.35),
                         brush);
    }
}

// Width is half the thickness at the base: 10 gives a trunk 20 wide at the foot and 9 at the top.
void BackdropPainter::PaintTrunk(QPainter& painter, QPointF base, QPointF top, double width,
                                 const QColor& color)
{
    // Pushes the control points of both sides to the right, which gives the trunk a slight bend.
    const QPointF mid = (base + top) / 2.0 + QPointF(width * 0.6, 0);
    QPainterPath trunk(base + QPointF(-width, 0));
    trunk.quadTo(mid + QPointF(-width * 0.7, 0), top + QPointF(-width * 0.45, 0));
    trunk.lineTo(top + QPointF(width * 0.45, 0));
    trunk.quadTo(mid + QPointF(width * 0.7, 0), base + QPointF(width, 0));
    trunk.closeSubpath();
    // The shading runs across the trunk, lighter on the left and darker on the right.
    QLinearGradient bark(base + QPointF(-width, 0), base + QPointF(width, 0));
    bark.setColorAt(0.0, color.lighter(112));
    bark.setColorAt(1.0, color.darker(115));
    painter.fillPath(trunk, bark);
}

void BackdropPainter::PaintPalm(QPainter& painter, QPointF base, double height, const QColor& color,
                                Prng& rng)
{
    const double lean = rng.Signed() * height * 0.25;
    const QPointF top = base + QPointF(lean, -height);
    QPainterPath trunk(base);
    // The control point lies nearly above the base, so the trunk rises almost straight and leans
    // over towards the top.
    trunk.quadTo(base + QPointF(lean * 0.1, -height * 0.6), top);
    // The thickness follows the height, 3.5 for a palm 100 high, but never falls below 2, so that
    // small ones stay visible.
    QPen pen(color.darker(110), std::max(2.0, height * 0.035));
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(trunk, pen);
    const int fronds = 7 + rng.Below(3);
    for (int i = 0; i < fronds; ++i)
    {
        // Fans the fronds over the upper half circle, where -90 is straight up. With 8 fronds the
        // first is centred on -168.75 degrees and the last on -11.25, before the jitter.
        const double angle = -180.0 + 180.0 * (i + 0.5) / fronds + rng.Range(-10.0, 10.0);
        // The sign changes at the vertical, so the left and right halves of the crown mirror each
        // other.
        const double droop = (angle < -90.0 ? -1.0 : 1.0) * rng.Range(50.0, 90.0);
        JunglePlants::DrawFrond(painter, top, angle, height * rng.Range(0.35, 0.5), droop, color, rng);
    }
}

// Gathers all foliage first and paints it late: palms, trunks and branches go down at once, then
// the body and the puffs cover their lower ends, and the lianas come last. The skyline and the
// tree crowns share one list of puffs, so they merge into one silhouette.
void BackdropPainter::PaintLayer(QPainter& painter, int width, int height, const Layer& layer, Prng& rng)
{
    // The noise seed is drawn from the shared generator, so each layer gets its own skyline.
    const ValueNoise skyline(static_cast<std::uint32_t>(rng.NextU64()));
    const double radius = layer.radius * height;
    std::vector<Puff> puffs;
    QPolygonF body;
    // Runs from one radius left of the picture to one right of it, so no crown is missing at the
    // edges. Steps of at most one radius make neighbours overlap.
    for (double x = -radius; x < width + radius; x += radius * rng.Range(0.7, 1.0))
    {
        const double y = height * (layer.top + layer.wave * skyline.Fractal(x / (height * 0.7), 0.0, 4, 0.6));
        // Now and then a taller crown breaks the line.
        const double lift = rng.Uniform() < 0.2 ? radius * rng.Range(0.5, 1.0) : 0.0;
        AddCrown(puffs, QPointF(x, y - lift), radius * rng.Range(0.7, 1.3), 0.85, rng);
        // The body's edge lies just below the centre of the crowns, so the puffs hide its straight
        // lines.
        body << QPointF(x, y - lift + radius * 0.1);
    }
    // Closes the polygon outside the picture, so its lower corners are never seen.
    body << QPointF(width + radius * 2.0, height + 10.0) << QPointF(-radius * 2.0, height + 10.0);

    // Trees and palms rise out of the layer, spread evenly with some jitter,
    // leaving the middle open.
    auto spot = [&](int i, int count)
    {
        // With 3 trees, the middle one starts at 0.5. Anything closer than 0.12 to the middle is
        // moved out to 0.38 or 0.62.
        double fx = (i + 0.5) / count + rng.Signed() * 0.3 / count;
        if (std::abs(fx - 0.5) < 0.12)
            fx = 0.5 + (fx < 0.5 ? -0.12 : 0.12);
        return fx * width;
    };
    const QColor bark = layer.color.darker(100 + static_cast<int>(25 * layer.contrast));
    // Below the layer's base line, so that the body filled later can cover the feet of the trunks.
    const double ground = height * (layer.top + 0.12);
    for (int i = 0; i < layer.palms; ++i)
    {
        // Palms are shifted again after spot has placed them, so the open middle binds them less
        // strictly than the trees.
        const double x = spot(i, layer.palms) + rng.Signed() * radius * 2.0;
        // treeHeight is a distance from the top of the picture, so it is subtracted from the
        // ground. With top 0.5 and treeHeight 0.2, the ground is at 297.6 and the palm is at most
        // 201.6 high; a larger draw makes it shorter.
        PaintPalm(painter, QPointF(x, ground), ground - height * (layer.treeHeight + rng.Range(0.0, 0.1)),
                  layer.color.darker(100 + static_cast<int>(12 * layer.contrast)), rng);
    }
    std::vector<QPointF> crowns;
    for (int i = 0; i < layer.trees; ++i)
    {
        const double x = spot(i, layer.trees);
        const QPointF top(x + rng.Signed() * radius * 0.4,
                          height * (layer.treeHeight + rng.Range(0.0, 0.06)));
        const double trunk = radius * rng.Range(0.12, 0.17);
        // The trunk ends below the crown's centre, and the three branches bridge the rest.
        const QPointF fork = top + QPointF(0, radius * 0.9);
        PaintTrunk(painter, QPointF(x, ground), fork, trunk, bark);
        for (double side : {-1.0, 0.0, 1.0})
        {
            // The middle branch is the thickest and ends highest; the side ones reach out to 0.9
            // of the radius.
            QPen pen(bark, trunk * (side == 0.0 ? 0.8 : 0.6));
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.drawLine(fork, top + QPointF(side * radius * 0.9, side == 0.0 ? -radius * 0.2 : 0.0));
        }
        painter.setPen(Qt::NoPen);
        // Broad crowns like the giants that stand above the canopy.
        AddCrown(puffs, top, radius * rng.Range(1.3, 1.7), 0.7, rng);
        // Remembered because the lianas can only be drawn once the foliage is painted.
        crowns.push_back(top);
    }

    // One silhouette, lightening downwards into the mist that lies between
    // this layer and the next.
    QLinearGradient mist(0, height * (layer.top - 0.05), 0, height * (layer.top + 0.25));
    mist.setColorAt(0.0, layer.color);
    mist.setColorAt(1.0, Blend(layer.color, kMist, 0.45));
    // The gradient is fixed to the picture, not to each shape, so body, puffs and leaves painted
    // with this one brush show no seams.
    const QBrush brush(mist);
    QPainterPath bodyPath;
    bodyPath.addPolygon(body);
    painter.fillPath(bodyPath, brush);
    for (const Puff& puff : puffs)
        PaintPuff(painter, puff, brush, rng);

    // Lianas hanging from the big crowns.
    for (const QPointF& crown : crowns)
    {
        for (int i = 0; i < 3; ++i)
        {
            const QPointF from = crown + QPointF(rng.Signed() * radius, radius * 0.3);
            QPainterPath liana(from);
            const double length = height * rng.Range(0.08, 0.2);
            // Ends straight below its start; only the two control points sway, so the liana still
            // seems to hang by its weight.
            liana.cubicTo(from + QPointF(rng.Signed() * 6.0, length * 0.4),
                          from + QPointF(rng.Signed() * 6.0, length * 0.8), from + QPointF(0, length));
            painter.strokePath(liana, QPen(bark, rng.Range(1.0, 1.8)));
        }
    }
}

void BackdropPainter::PaintLightShafts(QPainter& painter, int width, int height)
{
    painter.save();
    const double xs[] = {0.36, 0.44, 0.53, 0.6};
    const double spread[] = {0.035, 0.02, 0.03, 0.018};
    for (int i = 0; i < 4; ++i)
    {
        // Example at width 960: the first shaft is centred on 345.6, about 27 wide at the top and
        // 81 at the bottom. The bottom is also shifted right by a quarter of the height, so the
        // shafts slant the same way.
        const double top = xs[i] * width;
        const double half = spread[i] * width;
        QPolygonF shaft;
        shaft << QPointF(top - half * 0.4, 0) << QPointF(top + half * 0.4, 0)
              << QPointF(top + half * 2.2 + height * 0.25, height)
              << QPointF(top - half * 0.2 + height * 0.25, height);
        QLinearGradient fade(0, 0, 0, height);
        fade.setColorAt(0.0, QColor(250, 246, 200, 34));
        // Gone at 0.85 of the height, before the shaft's lower edge could show as a line.
        fade.setColorAt(0.85, QColor(250, 246, 200, 0));
        QPainterPath path;
        path.addPolygon(shaft);
        painter.fillPath(path, fade);
    }
    painter.restore();
}

void BackdropPainter::PaintUndergrowth(QPainter& painter, int width, int height, Prng& rng)
{
    // A bank of bushes along the bottom, with fronds rising out of it. The
    // heroes stand in front of it and are dark brown: the bank stays a mid
    // tone, so they read as silhouettes against it.
    const ValueNoise line(0x5EED);
    QPainterPath bank;
    // The bushes overlap within one path; the default odd-even rule would leave holes where two of
    // them meet.
    bank.setFillRule(Qt::WindingFill);
    const double radius = height * 0.06;
    for (double x = -radius; x < width + radius; x += radius * rng.Range(0.7, 1.1))
    {
        const double y = height * (0.84 + 0.03 * line.Fractal(x / 120.0, 3.0, 3));
        bank.addEllipse(QPointF(x, y), radius * rng.Range(0.8, 1.3), radius * rng.Range(0.6, 0.9));
    }
    // Fills everything below the bushes and runs past the bottom edge, so the bank has no gaps.
    bank.addRect(QRectF(-10, height * 0.86, width + 20, height));
    QLinearGradient shade(0, height * 0.78, 0, height);
    shade.setColorAt(0.0, QColor(116, 144, 122));
    shade.setColorAt(1.0, QColor(88, 114, 96));
    painter.fillPath(bank, shade);

    const QColor frond(66, 94, 76);
    for (int i = 0; i < 26; ++i)
    {
        // One frond in each of 26 equal strips, at a random place within it, so they are spread
        // out without looking regular.
        const double x = (i + rng.Range(0.0, 1.0)) * width / 26.0;
        const double angle = -90.0 + rng.Range(-55.0, 55.0);
        const double droop = (angle < -90.0 ? -1.0 : 1.0) * rng.Range(40.0, 80.0);
        JunglePlants::DrawFrond(painter, QPointF(x, height * 0.97), angle, height * rng.Range(0.1, 0.18),
                                droop, frond.lighter(static_cast<int>(rng.Range(95.0, 115.0))), rng);
    }
    // Big leaves on stalks towards the sides, where they frame the level.
    for (int i = 0; i < 12; ++i)
    {
        const double fx = rng.Range(0.0, 0.22);
        // Sides alternate, and fx is the distance from the nearer edge, at most 0.22 of the width.
        const bool left = i % 2 == 0;
        const double x = (left ? fx : 1.0 - fx) * width;
        const double tilt = rng.Range(20.0, 60.0);
        // Leaves close to an edge lean inwards, the others back towards the edge. With a tilt of
        // 40 on the left, that is -50 degrees for fx below 0.1 and -130 otherwise; the right side
        // is the mirror image.
        const double angle =
            left ? -90.0 + tilt * (fx < 0.1 ? 1.0 : -1.0) : -90.0 - tilt * (fx < 0.1 ? 1.0 : -1.0);
        JunglePlants::DrawBroadLeaf(painter, QPointF(x, height * 1.0), angle, height * rng.Range(0.12, 0.2),
                                    frond.lighter(static_cast<int>(rng.Range(100.0, 125.0))));
    }
}

void BackdropPainter::PaintCanopyFringe(QPainter& painter, int width, int height, Prng& rng)
{
    // Overhanging leaves along the top, thicker at the corners, and vines.
    const QColor dark(30, 52, 40);
    QPainterPath fringe;
    // Needed for the same reason as in the bank: the ellipses overlap in a single path.
    fringe.setFillRule(Qt::WindingFill);
    for (double x = -20; x < width + 20; x += rng.Range(14.0, 26.0))
    {
        const double edge = std::abs(x / width - 0.5) * 2.0; // 0 middle, 1 corners
        // The cube keeps the middle thin: before the random factor, the depth is 14.4 at the
        // centre, 20.4 halfway out and 62.4 in the corners. The ellipses are centred on the top
        // edge, so only their lower halves show.
        const double depth = height * (0.03 + 0.1 * edge * edge * edge) * rng.Range(0.7, 1.3);
        fringe.addEllipse(QPointF(x, 0), rng.Range(18.0, 32.0), depth);
    }
    painter.fillPath(fringe, dark);

    for (int i = 0; i < 7; ++i)
    {
        // Each vine is drawn twice, mirrored, with the same ends and sag, so both sides carry
        // equal weight.
        const double a = rng.Range(0.0, 0.45) * width;
        const double b = a + rng.Range(0.08, 0.25) * width;
        const double sag = height * rng.Range(0.04, 0.12);
        JunglePlants::DrawVine(painter, QPointF(a, -2), QPointF(b, -2), sag, dark.lighter(120), rng);
        JunglePlants::DrawVine(painter, QPointF(width - a, -2), QPointF(width - b, -2), sag,
                               dark.lighter(120), rng);
    }
    for (int i = 0; i < 10; ++i)
    {
        const double fx = rng.Range(0.02, 0.3);
        // Strands shorten towards the middle: the factor is 0.96 at fx 0.02 and 0.4 at 0.3.
        const double length = height * rng.Range(0.1, 0.3) * (1.0 - fx * 2.0);
        const double x = (i % 2 == 0) ? fx * width : (1.0 - fx) * width;
        JunglePlants::DrawHangingStrand(painter, QPointF(x, 0), length, dark.lighter(115), rng);
    }
    for (double side : {0.0, 1.0})
    {
        const double x = side * width;
        const double direction = side == 0.0 ? 1.0 : -1.0;
        for (int i = 0; i < 4; ++i)
        {
            // Positive angles point downwards, so the fronds on both sides reach down and into the
            // picture.
            const double angle = direction > 0 ? rng.Range(5.0, 50.0) : 180.0 - rng.Range(5.0, 50.0);
            // The roots sit 10 units outside the picture and go down in steps of 12, from -10 to
            // 26.
            JunglePlants::DrawFrond(painter, QPointF(x - direction * 10, -10 + i * 12.0), angle,
                                    height * rng.Range(0.22, 0.32), direction * rng.Range(40.0, 70.0), dark,
                                    rng);
        }
    }
}

void BackdropPainter::PaintVignette(QPainter& painter, int width, int height)
{
    painter.save();
    painter.translate(width * 0.5, height * 0.5);
    // Squeezes the circle to the picture's proportions, so that all four edges darken alike.
    painter.scale(1.0, static_cast<double>(height) / width);
    QRadialGradient vignette(QPointF(0, 0), width * 0.75);
    // Clear up to 0.55 of the radius. The middle of an edge lies at about 0.67 and gets an alpha
    // near 23, a corner at about 0.94 and gets one near 79.
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 90));
    painter.fillRect(QRectF(-width, -width, width * 2.0, width * 2.0), vignette);
    painter.restore();
}
