#include "SoundEffects.h"

#include "Biquad.h"
#include "Prng.h"
#include "SynthTools.h"

#include <array>
#include <cmath>
#include <numbers>

using synth::kRate;

namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Formant
{
    double from;      // Hz, in "ah"
    double to;        // Hz, in "oo"
    double bandwidth; // Hz
    double gain;
};

// Resonance curve of the vocal tract at frequency f, with the formants moved
// a fraction `glide` of the way from the first vowel to the second.
double VocalTract(double f, double glide)
{
    static constexpr std::array<Formant, 4> kFormants{{
        {820.0, 380.0, 110.0, 1.0},
        {1250.0, 760.0, 130.0, 0.55},
        {2600.0, 2350.0, 180.0, 0.22},
        {3500.0, 3300.0, 250.0, 0.08},
    }};
    double h = 0.015;
    for (const Formant& formant : kFormants)
    {
        const double centre = formant.from + (formant.to - formant.from) * glide;
        const double d = (f - centre) / (formant.bandwidth * 0.5);
        h += formant.gain / (1.0 + d * d);
    }
    return h;
}

} // namespace

std::vector<double> SoundEffects::Ow()
{
    std::vector<double> out(synth::Samples(0.52));
    const std::size_t n = out.size();
    Prng rng(0x0A11);
    Biquad breath;
    breath.SetBandPass(1800.0, 0.8, kRate);
    std::array<double, 48> phase{};
    double jitter = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // A sharp cry that sags: up quickly, then a long fall.
        const double rise = synth::SmoothStep(0.0, 0.05, t);
        const double fall = synth::SmoothStep(0.06, 0.48, t);
        jitter = 0.995 * jitter + 0.005 * rng.Signed();
        const double f0 =
            (300.0 + 60.0 * rise - 150.0 * fall) * (1.0 + 0.012 * std::sin(kTwoPi * 6.5 * t) + 0.2 * jitter);
        const double glide = synth::SmoothStep(0.10, 0.40, t);
        double voice = 0.0;
        double energy = 0.0;
        for (std::size_t k = 1; k <= phase.size(); ++k)
        {
            const double fk = f0 * static_cast<double>(k);
            if (fk > 9000.0)
                break;
            phase[k - 1] = std::fmod(phase[k - 1] + kTwoPi * fk / kRate, kTwoPi);
            const double amplitude = VocalTract(fk, glide) / static_cast<double>(k);
            voice += amplitude * std::sin(phase[k - 1]);
            energy += amplitude * amplitude;
        }
        // As the formants move over the harmonics the raw level swings by
        // several dB; hold it steady so the envelope alone shapes the cry.
        voice /= std::sqrt(energy);
        // Breathy at the onset, a little breath throughout.
        const double aspiration = 0.6 * (1.0 - synth::SmoothStep(0.0, 0.06, t)) + 0.05;
        const double noise = breath.Process(rng.Signed()) * aspiration;
        // Loudest at the outcry, then sagging away.
        const double envelope =
            synth::SmoothStep(0.0, 0.02, t) * (1.0 - 0.65 * synth::SmoothStep(0.12, 0.5, t));
        out[i] = envelope * (voice + noise);
    }
    synth::FadeEnds(out, 0.005, 0.12);
    return out;
}

std::vector<double> SoundEffects::Whoosh()
{
    std::vector<double> out(synth::Samples(0.38));
    const std::size_t n = out.size();
    Prng rng(0x5155);
    Biquad first;
    Biquad second;
    Biquad body;
    body.SetLowPass(500.0, 0.7, kRate);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // Rises as the arm comes through and falls away, like a passing object.
        const double sweep = std::sin(std::numbers::pi * std::pow(x, 0.75));
        const double centre = 380.0 + 1700.0 * sweep * sweep;
        first.SetBandPass(centre, 1.6, kRate);
        second.SetBandPass(centre * 1.08, 1.6, kRate);
        const double noise = rng.Signed();
        const double band = second.Process(first.Process(noise));
        const double low = body.Process(noise);
        const double envelope = std::pow(std::sin(std::numbers::pi * std::pow(x, 0.7)), 2.0);
        out[i] = envelope * (band + 0.25 * low);
    }
    synth::FadeEnds(out, 0.01, 0.03);
    return out;
}

std::vector<double> SoundEffects::Boing()
{
    std::vector<double> out(synth::Samples(0.65));
    const std::size_t n = out.size();
    double phase = 0.0;
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = 1.0 + 0.11 * std::exp(-t / 0.3) * std::sin(kTwoPi * 11.0 * t);
        const double f = (165.0 + 150.0 * (1.0 - std::exp(-t / 0.07))) * wobble;
        phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);
        const double tone = std::sin(phase) + 0.4 * std::exp(-t / 0.12) * std::sin(2.0 * phase) +
                            0.15 * std::exp(-t / 0.05) * std::sin(3.0 * phase);
        thumpPhase += kTwoPi * (70.0 + 60.0 * std::exp(-t / 0.02)) / kRate;
        const double thump = 0.6 * std::exp(-t / 0.03) * std::sin(thumpPhase);
        out[i] = std::exp(-t / 0.2) * tone + thump;
    }
    synth::FadeEnds(out, 0.003, 0.06);
    return out;
}
