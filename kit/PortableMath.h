#pragma once

// Elementary functions the simulation and the computer player call, built
// from + - * / on doubles and integer arithmetic only: no C library, no fused
// multiply-adds. Every machine and compiler that keeps to IEEE arithmetic
// (SSE2, no contraction, no excess precision) gets the same bits, so a match
// plays the same everywhere.
namespace portable
{

// Single precision, correctly rounded for every float, as tools/trigcheck
// checks one by one.
float SinF(float x);
float CosF(float x);

// Double precision, within a couple of units in the last place for the
// moderate arguments the computer player uses (|x| below about 1e9 for the
// sine and cosine).
double Sin(double x);
double Cos(double x);
double Atan(double x);
// Natural logarithm; NaN below 0, -infinity at 0.
double Log(double x);

} // namespace portable
