/*
 * Makes repeatable noise between -1 and 1 by hashing grid corners with the seed and blending the
 * four around a point. Fractal sums ever finer copies of it. Nothing is stored between calls, so
 * their order does not matter.
 */
#include "ValueNoise.h"

#include <cmath>

namespace
{

double Smooth(double t)
{
    // Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

} // namespace

double ValueNoise::Lattice(std::int64_t ix, std::int64_t iy) const
{
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full ^
                      static_cast<std::uint64_t>(seed) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double ValueNoise::At(double x, double y) const
{
    // Floor, unlike a plain cast, keeps cells even below zero: -0.3 falls in cell -1 with a
    // fraction of 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double tx = Smooth(x - fx);
    const double ty = Smooth(y - fy);
    const double a = Lattice(ix, iy);
    const double b = Lattice(ix + 1, iy);
    const double c = Lattice(ix, iy + 1);
    const double d = Lattice(ix + 1, iy + 1);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double ValueNoise::Fractal(double x, double y, int octaves, double gain) const
{
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    double scale = 1.0;
    for (int i = 0; i < octaves; ++i)
    {
        // Offset each octave so their lattices do not line up at the origin.
        sum += weight * At(x * scale + 17.31 * i, y * scale - 9.73 * i);
        total += weight;
        weight *= gain;
        scale *= 2.0;
    }
    // Dividing by the summed weights keeps the range whatever the octave count, which must be at
    // least 1.
    return sum / total;
}
