/*
 * Turns a frequency, a Q and a sample rate into five filter coefficients, then filters one sample
 * per call. Each public setter builds its raw terms from AngleOf and passes them to SetNormalised.
 * None of them touches z1 or z2, so a sweep can retune the filter in mid-signal without restarting
 * it.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

struct Angle
{
    double cosW;
    double alpha;
};

// At a rate of 48000 the ceiling is 23520 Hz, just under half the rate. q must not be zero.
Angle AngleOf(double frequency, double q, double rate)
{
    // Keep the design stable whatever a sweep asks for.
    const double f = std::clamp(frequency, 10.0, rate * 0.49);
    const double w = 2.0 * std::numbers::pi * f / rate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

} // namespace

void Biquad::SetLowPass(double frequency, double q, double rate)
{
    const Angle a = AngleOf(frequency, q, rate);
    SetNormalised((1.0 - a.cosW) / 2.0, 1.0 - a.cosW, (1.0 - a.cosW) / 2.0, 1.0 + a.alpha, -2.0 * a.cosW,
                  1.0 - a.alpha);
}

void Biquad::SetHighPass(double frequency, double q, double rate)
{
    const Angle a = AngleOf(frequency, q, rate);
    SetNormalised((1.0 + a.cosW) / 2.0, -(1.0 + a.cosW), (1.0 + a.cosW) / 2.0, 1.0 + a.alpha, -2.0 * a.cosW,
                  1.0 - a.alpha);
}

void Biquad::SetBandPass(double frequency, double q, double rate)
{
    const Angle a = AngleOf(frequency, q, rate);
    SetNormalised(a.alpha, 0.0, -a.alpha, 1.0 + a.alpha, -2.0 * a.cosW, 1.0 - a.alpha);
}

void Biquad::SetNormalised(double nb0, double nb1, double nb2, double a0, double na1, double na2)
{
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = na1 / a0;
    a2 = na2 / a0;
}

double Biquad::Process(double x)
{
    const double y = b0 * x + z1;
    // z1 needs the old z2, so z2 is updated last.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}
