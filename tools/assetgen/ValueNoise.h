#pragma once

#include <cstdint>

// Smooth 2-D value noise on an integer lattice, hashed from a seed so that no
// table has to be stored. Values are in [-1, 1].
class ValueNoise
{
public:
    explicit ValueNoise(std::uint32_t seed) : seed(seed) {}

    double At(double x, double y) const;
    // Sum of octaves, each at twice the frequency and `gain` times the weight
    // of the one before; normalised back to about [-1, 1].
    double Fractal(double x, double y, int octaves, double gain = 0.5) const;

private:
    double Lattice(std::int64_t ix, std::int64_t iy) const;

    std::uint32_t seed;
};
