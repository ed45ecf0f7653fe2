/*
 * Steps a 64-bit counter and scrambles a copy of it; the other methods each use exactly one such
 * draw.
 */
#include "Prng.h"

std::uint64_t Prng::NextU64()
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Prng::Uniform()
{
    // A double holds 53 bits exactly, so the result cannot round up to 1.
    return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0);
}

double Prng::Range(double lo, double hi)
{
    return lo + (hi - lo) * Uniform();
}

double Prng::Signed()
{
    return Range(-1.0, 1.0);
}

int Prng::Below(int n)
{
    return static_cast<int>(Uniform() * n);
}
