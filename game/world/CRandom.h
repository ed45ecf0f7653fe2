#pragma once

#include "PortableMath.h"

#include <cmath>
#include <cstdint>

// A small seeded generator (SplitMix64): the same seed gives the same
// choices on every machine, so a computer player's match can be played again.
class CRandom
{
public:
    explicit CRandom(std::uint64_t seed = 0) : state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Evenly in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Evenly in lo .. hi, both included.
    int Between(int lo, int hi) { return lo + static_cast<int>(Unit() * static_cast<double>(hi - lo + 1)); }
    // Normally distributed with mean 0 and deviation 1.
    double Normal()
    {
        const double u = 1.0 - Unit();
        const double v = Unit();
        return std::sqrt(-2.0 * portable::Log(u)) * portable::Cos(6.283185307179586 * v);
    }

private:
    std::uint64_t state;
};
