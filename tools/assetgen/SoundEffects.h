#pragma once

#include <vector>

// The three short effects, synthesised at synth::kRate, not yet normalised.
class SoundEffects
{
public:
    // A pained "ow": a voiced vowel gliding from "ah" to "oo" with falling pitch.
    static std::vector<double> Ow();
    // A throw: band-passed noise whose centre sweeps up and back down.
    static std::vector<double> Whoosh();
    // A jump: a springy tone that rises, wobbles and decays.
    static std::vector<double> Boing();
};
