#pragma once

#include "Prng.h"

#include <cstddef>
#include <vector>

// A calm loop of marimba over hand drums, shaker, leaf rustle and bird calls.
// Every note is placed on a cyclic timeline and a tail that runs past the end
// wraps round to the start, so the last sample leads smoothly into the first
// and the music loops without a click.
class JungleMusic
{
public:
    // 16th note = 3600 samples, so the grid is exact: 91.875 beats a minute.
    static constexpr std::size_t kStep = 3600;
    static constexpr std::size_t kBeat = 4 * kStep;
    static constexpr std::size_t kBar = 4 * kBeat;
    static constexpr std::size_t kBars = 8;
    static constexpr std::size_t kLength = kBars * kBar;

    JungleMusic();

    // One loop of kLength samples at synth::kRate, not yet normalised.
    std::vector<double> Render();

private:
    void AddWrapped(std::size_t start, const std::vector<double>& sound, double gain);
    // Start of a 16th step with a few milliseconds of human unevenness.
    std::size_t Humanise(std::size_t bar, std::size_t step);

    void AddChords();
    void AddMelody();
    void AddBass();
    void AddDrums();
    void AddRustle();
    void AddBirds();

    std::vector<double> loop;
    Prng rng;
};
