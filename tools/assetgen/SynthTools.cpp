/*
 * Turns notes, seconds and ramps into the frequencies, sample counts and gains used in synthesis.
 */
#include "SynthTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth
{

double MidiToHz(double note)
{
    // Twelve notes double the frequency: 69 gives 440 Hz and 81 gives 880.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::size_t Samples(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

double SmoothStep(double edge0, double edge1, double t)
{
    // The edges must differ, or this divides by zero.
    const double x = std::clamp((t - edge0) / (edge1 - edge0), 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

void FadeEnds(std::vector<double>& samples, double fadeInSeconds, double fadeOutSeconds)
{
    const auto n = samples.size();
    // Fades are capped at the sound's length; where they overlap, both gains apply.
    const auto in = std::min(n, Samples(fadeInSeconds));
    const auto out = std::min(n, Samples(fadeOutSeconds));
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in);
    for (std::size_t i = 0; i < out; ++i)
        samples[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / out);
}

} // namespace synth
