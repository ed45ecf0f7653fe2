#pragma once

#include <vector>

// A small Schroeder reverb (damped combs into all-passes) for a looping
// sound: the loop is fed through it several times and the last pass is kept,
// so the reverb tail at the end carries on into the start.
class LoopReverb
{
public:
    // Returns the wet signal only, as long as `loop`.
    static std::vector<double> Wet(const std::vector<double>& loop);
};
