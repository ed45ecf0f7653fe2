/*
 * Paints the boulder by lighting a height map pixel by pixel. Paint draws the cracks once and uses
 * them twice: blurred, they are cut into the noise relief, and sharp, they darken the final
 * colour. The height map must be complete before shading starts, because each slope reads
 * neighbouring pixels on all four sides. Noise seeds and the crack generator's seed are fixed, so
 * a given size gives the same picture.
 */
#include "StonePainter.h"

#include "Prng.h"
#include "ValueNoise.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// Height of the surface at a pixel: broad lumps with weathered creases.
double Height(const ValueNoise& lumps, const ValueNoise& creases, double x, double y)
{
    // The ridge peaks at 1 where the noise crosses zero, and squaring narrows the crest: noise of
    // 0.5 leaves 0.25, adding about 0.09 to the height instead of 0.35.
    const double ridge = 1.0 - std::abs(creases.Fractal(x / 150.0, y / 150.0, 4, 0.55));
    return 0.65 * lumps.Fractal(x / 120.0, y / 120.0, 5, 0.5) + 0.35 * ridge * ridge;
}

// Adds one crack to `path`, with side branches one level deep: the depth test stops a branch from
// branching again.
void CrackWalk(QPainterPath& path, QPointF from, double heading, double length, Prng& rng, int depth)
{
    path.moveTo(from);
    QPointF p = from;
    const double step = 5.0;
    for (double travelled = 0.0; travelled < length; travelled += step)
    {
        // Zig-zag about a slowly turning heading, as stone splits along grains.
        heading += 0.06 * rng.Signed();
        // This wide jitter is not kept in `heading`, so the crack zig-zags without losing its
        // general direction.
        const double angle = heading + 0.7 * rng.Signed();
        p += QPointF(std::cos(angle), std::sin(angle)) * step;
        path.lineTo(p);
        if (depth < 1 && rng.Uniform() < 0.03)
        {
            // A branch gets 45% of the length still to go: 20 into a crack of 100, that is 36. It
            // leaves the path's current point at its own tip, so without the moveTo after it the
            // main crack would be joined to that tip by a stray line.
            CrackWalk(path, p, heading + rng.Signed() * 1.2, (length - travelled) * 0.45, rng, depth + 1);
            path.moveTo(p);
        }
    }
}

// Box blur, twice, of a one-byte-a-pixel image.
std::vector<double> Blurred(const QImage& mask, int radius)
{
    // The width serves for both directions, so the mask must be square.
    const int size = mask.width();
    std::vector<double> a(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            a[y * size + x] = mask.constScanLine(y)[x] / 255.0;
    std::vector<double> b(a.size());
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                double sum = 0.0;
                // Clamping repeats the border pixel, so the divisor stays right at the edges and
                // they do not darken. A radius of 2 averages 5 pixels.
                for (int k = -radius; k <= radius; ++k)
                    sum += a[y * size + std::clamp(x + k, 0, size - 1)];
                b[y * size + x] = sum / (2 * radius + 1);
            }
        // The vertical half reads `b` and writes back to `a`, so `a` is ready for the next pass
        // and holds the final result.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                double sum = 0.0;
                for (int k = -radius; k <= radius; ++k)
                    sum += b[std::clamp(y + k, 0, size - 1) * size + x];
                a[y * size + x] = sum / (2 * radius + 1);
            }
    }
    return a;
}

} // namespace

QImage StonePainter::CrackMask(int size)
{
    QImage mask(size, size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    Prng rng(0x570E);
    for (int i = 0; i < 5; ++i)
    {
        // Start inside the disc, mostly in its upper, visible part.
        const double a = rng.Range(0.0, 2.0 * std::numbers::pi);
        // The square root spreads starts evenly over the disc's area instead of crowding the
        // centre. With the offsets below, they fall between 0.10 and 0.74 of the height.
        const double r = std::sqrt(rng.Uniform()) * size * 0.4;
        const QPointF start(size * 0.5 + r * std::cos(a), size * 0.42 + r * std::sin(a) * 0.8);
        QPainterPath path;
        CrackWalk(path, start, rng.Range(0.0, 2.0 * std::numbers::pi), size * rng.Range(0.15, 0.4), rng, 0);
        QPen pen(QColor(255, 255, 255), rng.Range(1.4, 2.2));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    painter.end();
    return mask;
}

QImage StonePainter::Paint(int size)
{
    const ValueNoise lumps(11);
    const ValueNoise creases(12);
    const ValueNoise mottle(13);
    const ValueNoise tint(14);
    const ValueNoise specks(15);
    const ValueNoise moss(16);
    const QImage cracks = CrackMask(size);
    // Blurring widens each crack into a groove with sloping sides that can catch the light.
    const std::vector<double> groove = Blurred(cracks, 2);

    // Surface height with the cracks cut into it.
    std::vector<double> height(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            height[y * size + x] = Height(lumps, creases, x, y) - 0.35 * groove[y * size + x];

    // Light from the upper left and in front (screen y points down).
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    // The light vector is not quite of unit length, so its length is divided out of the diffuse
    // term.
    const double lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double centre = size * 0.5;

    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* crackRow = cracks.constScanLine(y);
        for (int x = 0; x < size; ++x)
        {
            // At the border a neighbour falls back to the pixel itself, which keeps reads in range
            // but halves the measured slope there.
            const int xl = std::max(x - 1, 0), xr = std::min(x + 1, size - 1);
            const int yu = std::max(y - 1, 0), yd = std::min(y + 1, size - 1);
            const double dx = (height[y * size + xr] - height[y * size + xl]) * 30.0;
            const double dy = (height[yd * size + x] - height[yu * size + x]) * 30.0;

            // A flattened dome under the bumps gives the boulder its roundness.
            const double rx = (x - centre) / centre;
            const double ry = (y - centre) / centre;
            // The corners lie outside the dome, where r2 reaches 2; the cap keeps the square root
            // real and domeZ at about 0.14 or more.
            const double r2 = std::min(rx * rx + ry * ry, 0.98);
            const double domeZ = std::sqrt(1.0 - r2);
            // The normal leans away from rising ground, hence the minus signs, and outwards with
            // the dome. nz stays positive, so its length is never zero.
            const double nx = -dx + 1.3 * rx, ny = -dy + 1.3 * ry, nz = domeZ + 0.1;
            const double nLength = std::sqrt(nx * nx + ny * ny + nz * nz);
            const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / (nLength * lightLength));
            // The 0.38 keeps unlit sides from going black. The second factor is 1 at the centre
            // and falls to about 0.74 at the rim.
            const double shade = (0.38 + 0.8 * diffuse) * (0.58 + 0.42 * std::sqrt(domeZ));

            // Grey with broad lighter and darker patches, a faint warm/cool
            // drift and granite-like specks.
            double grey = 0.52 + 0.1 * mottle.Fractal(x / 70.0, y / 70.0, 4);
            // A noise cell spans only 1.6 pixels here, so specks stay about a pixel or two wide.
            const double speck = specks.At(x / 1.6, y / 1.6);
            if (speck > 0.7)
                grey += 0.08;
            else if (speck < -0.75)
                grey -= 0.1;
            // Red gains the share that blue loses; the added 0.02 tips the average towards warm.
            const double warm = 0.06 * tint.Fractal(x / 140.0, y / 140.0, 3) + 0.02;
            double red = grey * (1.0 + warm);
            double green = grey;
            double blue = grey * (1.0 - warm);

            // Moss, mostly on top where rain and light reach.
            const double lichen =
                moss.Fractal(x / 30.0, y / 30.0, 5) + 0.05 - 0.9 * (y / static_cast<double>(size));
            // The height term takes away up to 0.9 towards the bottom, so moss there needs noise
            // of about 0.85, while at the top anything above -0.05 will do.
            if (lichen > 0.0)
            {
                // Coverage grows to a cap of 0.6 so that stone still shows through: lichen of 0.1
                // blends in 0.24, and 0.25 or more gives the full 0.6.
                const double amount = std::min(1.0, lichen * 4.0) * 0.6;
                red += (0.36 - red) * amount;
                green += (0.44 - green) * amount;
                blue += (0.22 - blue) * amount;
            }

            // A fully white mask pixel leaves 55% of the brightness.
            const double crack = 1.0 - 0.45 * crackRow[x] / 255.0;
            const double k = shade * crack * 255.0;
            // qRgb keeps only the low 8 bits of each channel, so without the clamp a value of 256
            // would wrap to 0.
            row[x] = qRgb(std::clamp(static_cast<int>(std::lround(red * k)), 0, 255),
                          std::clamp(static_cast<int>(std::lround(green * k)), 0, 255),
                          std::clamp(static_cast<int>(std::lround(blue * k)), 0, 255));
        }
    }
    return image;
}
