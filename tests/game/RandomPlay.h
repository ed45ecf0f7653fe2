#pragma once

#include "CScriptedPlayer.h"
#include "TickCommand.h"

#include <random>

class CGameWorld;

// Random play from a seed: the scripted player with random plans (new ones
// between matches), random keys and events on top, random tick lengths of
// 0-100 ms. Start and Reset come rarely, so matches run long enough to end.
class RandomPlay
{
public:
    explicit RandomPlay(std::uint32_t seed) : random(seed) {}

    // The next tick's command for that world, and its length in ms.
    TickCommand Next(CGameWorld& world, int& ms);

private:
    bool Chance(int in) { return random() % static_cast<unsigned>(in) == 0; }

    std::mt19937 random;
    CScriptedPlayer player;
};
