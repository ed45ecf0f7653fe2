#pragma once

#include "LevelLayout.h"

#include <cstdint>

// A level made from a seed alone, the same on every machine: the ground, a
// few platforms on the left mirrored onto the right, the rock in the middle
// and the two start spots, mirror images too, so neither side is favoured.
// What geometry can promise is kept here (platforms clear of the rock and of
// each other, a start spot standing on something with room above it);
// LevelCheck plays each level to show the rest.
LevelLayout GenerateLevel(std::int32_t seed);
