/*
 * Synthesises a piece of music that loops without a seam. Small generators each return one
 * finished sound as a buffer, and the Add methods mix those buffers into the shared loop through
 * AddWrapped, which carries tails past the end back to the start. Played notes and hits get their
 * start from Humanise, while the rustle keeps to an exact grid. Render clears the loop, runs all
 * the layers and adds reverb last. The layers share one rng, so reordering them changes the random
 * draws of those that follow.
 */
#include "JungleMusic.h"

#include "Biquad.h"
#include "LoopReverb.h"
#include "SynthTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using synth::kRate;
using synth::Samples;

namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A struck bar: a fundamental that rings, the bar's characteristic overtone
// near four times it that dies fast, and a short soft mallet knock.
std::vector<double> Marimba(double frequency, double velocity, Prng& rng)
{
    // Higher bars ring shorter: 220 Hz gives 0.9 s and 880 Hz gives 0.45 s. The buffer below holds
    // eight decay times, capped at 4 s, so 880 Hz takes 3.6 s and 220 Hz hits the cap.
    const double ring = std::clamp(0.9 * std::sqrt(220.0 / frequency), 0.25, 1.1);
    std::vector<double> out(Samples(std::min(8.0 * ring, 4.0)));
    struct Partial
    {
        double ratio;
        double amplitude;
        double decay;
    };
    // The overtones carry velocity here and again in the final product, so a soft stroke sounds
    // duller as well as quieter.
    const std::array<Partial, 3> partials{{
        {1.0, 1.0, ring},
        {3.93, 0.22 * velocity, ring / 5.0},
        {9.2, 0.05 * velocity, ring / 12.0},
    }};
    Biquad knockFilter;
    knockFilter.SetLowPass(2500.0, 0.7, kRate);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double s = 0.0;
        for (const Partial& p : partials)
        {
            // The 9.2 partial drops out for fundamentals above about 1087 Hz.
            if (frequency * p.ratio < 10000.0)
                s += p.amplitude * std::exp(-t / p.decay) * std::sin(kTwoPi * frequency * p.ratio * t);
        }
        const double knock = 0.15 * std::exp(-t / 0.004) * knockFilter.Process(rng.Signed());
        out[i] = velocity * (s + knock);
    }
    synth::FadeEnds(out, 0.0015, 0.05);
    return out;
}

// A round, soft bass: a sine that drops into pitch like a log drum.
std::vector<double> LogDrum(double frequency)
{
    std::vector<double> out(Samples(1.6));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // The pitch moves, so phase is summed sample by sample. It starts 15 percent sharp and
        // settles with a time constant of 0.03 s.
        phase += kTwoPi * frequency * (1.0 + 0.15 * std::exp(-t / 0.03)) / kRate;
        const double s = std::sin(phase) + 0.25 * std::exp(-t / 0.15) * std::sin(2.0 * phase);
        out[i] = std::exp(-t / 0.45) * s;
    }
    // The tone is still at about 3 percent after 1.6 s, so the cut end needs a fade.
    synth::FadeEnds(out, 0.004, 0.1);
    return out;
}

// A hand drum: a pitch-dropping tone plus a slap of noise.
std::vector<double> Conga(double frequency, double decay, Prng& rng)
{
    std::vector<double> out(Samples(decay * 6.0));
    Biquad slapFilter;
    // The slap follows the drum's tuning: 105 Hz puts its band at 630 Hz, 320 Hz at 1920 Hz.
    slapFilter.SetBandPass(frequency * 6.0, 1.2, kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * frequency * (1.0 + 0.25 * std::exp(-t / 0.02)) / kRate;
        const double body = std::exp(-t / decay) * std::sin(phase);
        const double slap = 0.5 * std::exp(-t / 0.006) * slapFilter.Process(rng.Signed());
        out[i] = body + slap;
    }
    synth::FadeEnds(out, 0.001, 0.03);
    return out;
}

// High-passed noise with a 10 ms rise and a quick decay. The rise is in the envelope, which is why
// FadeEnds gets 0 for the start.
std::vector<double> Shaker(Prng& rng)
{
    std::vector<double> out(Samples(0.12));
    Biquad high;
    high.SetHighPass(5500.0, 0.7, kRate);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = synth::SmoothStep(0.0, 0.01, t) * std::exp(-t / 0.03);
        out[i] = envelope * high.Process(rng.Signed());
    }
    synth::FadeEnds(out, 0.0, 0.02);
    return out;
}

// A few quick whistled chirps that sweep up and fall back.
std::vector<double> BirdCall(double pitch, int chirps, Prng& rng)
{
    const double chirpLength = rng.Range(0.06, 0.1);
    const double gap = rng.Range(0.05, 0.09);
    // Each chirp is followed by its gap, and 0.05 s is spare at the end, so rounding to whole
    // samples can't push a write past the buffer.
    std::vector<double> out(Samples(chirps * (chirpLength + gap) + 0.05));
    double phase = 0.0;
    for (int c = 0; c < chirps; ++c)
    {
        const double low = pitch * rng.Range(0.85, 1.0);
        const double high = low * rng.Range(1.3, 1.6);
        const auto start = Samples(c * (chirpLength + gap));
        const auto length = Samples(chirpLength);
        for (std::size_t i = 0; i < length; ++i)
        {
            const double x = static_cast<double>(i) / static_cast<double>(length);
            // Half a sine takes the pitch from low up to high at mid-chirp and back. The envelope
            // is zero at both ends, so the chirps need no extra fade.
            const double f = low + (high - low) * std::sin(std::numbers::pi * x);
            phase += kTwoPi * f / kRate;
            const double envelope = std::pow(std::sin(std::numbers::pi * x), 2.0);
            out[start + i] += envelope * (std::sin(phase) + 0.12 * std::sin(2.0 * phase));
        }
    }
    return out;
}

} // namespace

// The loop must hold exactly kLength samples, since AddWrapped indexes it modulo kLength.
JungleMusic::JungleMusic() : loop(kLength, 0.0), rng(0x1A6B1E) {}

void JungleMusic::AddWrapped(std::size_t start, const std::vector<double>& sound, double gain)
{
    for (std::size_t i = 0; i < sound.size(); ++i)
        loop[(start + i) % kLength] += gain * sound[i];
}

// Start sample of a grid step, nudged by some 45 samples either way. Adding kLength before taking
// off 45 keeps the unsigned sum from going below zero: bar 0, step 0 with offset 0 lands 45
// samples before the loop's end.
std::size_t JungleMusic::Humanise(std::size_t bar, std::size_t step)
{
    const auto offset = static_cast<std::size_t>(rng.Below(90));
    return (bar * kBar + step * kStep + kLength - 45 + offset) % kLength;
}

namespace
{

// A minor feel: Am, F, C, G, twice.
constexpr std::array<std::array<int, 4>, 4> kChords{{
    {57, 64, 69, 72},
    {53, 60, 65, 69},
    {55, 60, 64, 67},
    {55, 62, 67, 71},
}};
// Bass notes, matched to kChords by index, so change both together. They can't be read off the
// chords' lowest notes: the third chord starts on 55 (G) while its root is 48 (C).
constexpr std::array<int, 4> kRoots{45, 41, 48, 43};

// One melody note: step counts sixteenths within the bar, pitch is a MIDI number.
struct Note
{
    std::size_t bar;
    std::size_t step;
    int pitch;
    double velocity;
};

} // namespace

void JungleMusic::AddChords()
{
    // Eighth-note arpeggio, voice order per step.
    constexpr std::array<int, 8> kOrder{0, 2, 1, 3, 2, 1, 3, 2};
    for (std::size_t bar = 0; bar < kBars; ++bar)
    {
        const auto& chord = kChords[bar % 4];
        // Two steps per eighth: eighth 3 falls on step 6 and plays voice 3. In bar 0 the order
        // gives 57, 69, 64, 72 and so on.
        for (std::size_t eighth = 0; eighth < kOrder.size(); ++eighth)
        {
            const double accent = (eighth % 2 == 0) ? 0.8 : 0.55;
            const double velocity = accent + rng.Range(-0.06, 0.06);
            const double f = synth::MidiToHz(chord[kOrder[eighth]]);
            AddWrapped(Humanise(bar, eighth * 2), Marimba(f, velocity, rng), 0.32);
        }
    }
}

void JungleMusic::AddMelody()
{
    // The first four bars hold only five notes, none before step 8; the full tune enters at bar 4.
    static constexpr std::array<Note, 26> kTune{{
        {0, 8, 76, 0.5},   {1, 8, 72, 0.45}, {2, 8, 76, 0.5},  {2, 12, 79, 0.4},  {3, 8, 74, 0.5},
        {4, 0, 76, 0.8},   {4, 6, 79, 0.6},  {4, 8, 81, 0.75}, {4, 12, 79, 0.55}, {4, 14, 76, 0.5},
        {5, 0, 81, 0.8},   {5, 4, 79, 0.55}, {5, 6, 76, 0.6},  {5, 8, 72, 0.7},   {5, 12, 74, 0.55},
        {6, 0, 76, 0.8},   {6, 4, 79, 0.6},  {6, 8, 84, 0.75}, {6, 10, 81, 0.55}, {6, 12, 79, 0.6},
        {7, 0, 74, 0.75},  {7, 6, 76, 0.55}, {7, 8, 74, 0.6},  {7, 10, 71, 0.5},  {7, 12, 67, 0.6},
        {7, 14, 69, 0.45},
    }};
    for (const Note& note : kTune)
        AddWrapped(Humanise(note.bar, note.step), Marimba(synth::MidiToHz(note.pitch), note.velocity, rng),
                   0.45);
}

void JungleMusic::AddBass()
{
    for (std::size_t bar = 0; bar < kBars; ++bar)
    {
        // LogDrum uses no random numbers, so one buffer serves both hits of the bar.
        const auto drum = LogDrum(synth::MidiToHz(kRoots[bar % 4]));
        AddWrapped(Humanise(bar, 0), drum, 0.55);
        AddWrapped(Humanise(bar, 10), drum, 0.3);
    }
}

void JungleMusic::AddDrums()
{
    constexpr std::array<double, 4> kShakerAccent{0.5, 0.2, 0.35, 0.2};
    for (std::size_t bar = 0; bar < kBars; ++bar)
    {
        // Each hit is synthesised afresh, so its noise differs from the last one's.
        AddWrapped(Humanise(bar, 0), Conga(105.0, 0.16, rng), 0.35);
        AddWrapped(Humanise(bar, 8), Conga(105.0, 0.16, rng), 0.25);
        AddWrapped(Humanise(bar, 6), Conga(320.0, 0.07, rng), 0.2);
        AddWrapped(Humanise(bar, 11), Conga(320.0, 0.07, rng), 0.15);
        AddWrapped(Humanise(bar, 14), Conga(290.0, 0.08, rng), 0.2);
        // Every second bar gets an extra hit, so the pattern repeats over two bars.
        if (bar % 2 == 1)
            AddWrapped(Humanise(bar, 3), Conga(320.0, 0.07, rng), 0.12);
        for (std::size_t step = 0; step < 16; ++step)
            AddWrapped(Humanise(bar, step), Shaker(rng), 0.09 * kShakerAccent[step % 4]);
    }
}

void JungleMusic::AddRustle()
{
    // Hann grains at half overlap add up to a steady level; they wrap like
    // every other event, so the rustle has no seam either.
    const std::size_t hop = 2 * kBeat;
    const std::size_t length = 2 * hop;
    // Starts are not humanised, because a shift would spoil the overlap. Half a grain apart, two
    // windows sum to 1, for example 0.25 and 0.75. kLength has to be a multiple of hop for that to
    // hold across the seam.
    for (std::size_t start = 0; start < kLength; start += hop)
    {
        Biquad band;
        band.SetBandPass(rng.Range(700.0, 1600.0), 0.6, kRate);
        // Runs the fresh filter in, so the grain doesn't begin with its build-up from silence.
        for (int i = 0; i < 2000; ++i)
            band.Process(rng.Signed());
        const double gain = rng.Range(0.5, 1.0);
        std::vector<double> grain(length);
        for (std::size_t i = 0; i < length; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / length);
            grain[i] = gain * window * band.Process(rng.Signed());
        }
        AddWrapped(start, grain, 0.05);
    }
}

void JungleMusic::AddBirds()
{
    // Here pitch is in Hz, unlike the MIDI number in Note.
    struct Call
    {
        std::size_t bar;
        std::size_t step;
        double pitch;
        int chirps;
    };
    static constexpr std::array<Call, 5> kCalls{{
        {0, 13, 2600.0, 3},
        {2, 5, 3300.0, 2},
        {3, 14, 2400.0, 4},
        {5, 9, 3000.0, 3},
        {6, 15, 3500.0, 2},
    }};
    for (const Call& call : kCalls)
        AddWrapped(Humanise(call.bar, call.step), BirdCall(call.pitch, call.chirps, rng), 0.05);
}

std::vector<double> JungleMusic::Render()
{
    // Without this a second Render would stack on the first. The rng is not reset, so a repeat on
    // the same object draws new timing and noise.
    std::fill(loop.begin(), loop.end(), 0.0);
    AddChords();
    AddMelody();
    AddBass();
    AddDrums();
    AddRustle();
    AddBirds();
    // The reverb is taken from the complete mix, so it has to come after every layer.
    const std::vector<double> wet = LoopReverb::Wet(loop);
    std::vector<double> out(kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        out[i] = loop[i] + 0.3 * wet[i];
    return out;
}
