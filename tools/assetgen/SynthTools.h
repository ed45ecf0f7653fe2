#pragma once

#include <cstddef>
#include <vector>

// Small shared pieces of the sound synthesis.
namespace synth
{

// The game mixes at this rate, so every sound is made at it.
constexpr int kRate = 22050;

double MidiToHz(double note);

// Whole samples in a span of time.
std::size_t Samples(double seconds);

// 0 at t <= edge0, 1 at t >= edge1, smooth between.
double SmoothStep(double edge0, double edge1, double t);

// A gain ramp that takes a sound's start and end to zero, so no effect clicks
// when it starts or stops.
void FadeEnds(std::vector<double>& samples, double fadeInSeconds, double fadeOutSeconds);

} // namespace synth
