#pragma once

#include <cstdint>

// A small seeded generator (splitmix64). The standard distributions are not
// guaranteed to give the same numbers across library versions, and the
// generated assets must come out byte for byte the same on every run.
class Prng
{
public:
    explicit Prng(std::uint64_t seed) : state(seed) {}

    std::uint64_t NextU64();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [lo, hi).
    double Range(double lo, double hi);
    // Uniform in [-1, 1).
    double Signed();
    // Uniform integer in [0, n).
    int Below(int n);

private:
    std::uint64_t state;
};
