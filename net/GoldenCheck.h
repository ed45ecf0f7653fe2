#pragma once

#include <cstdint>

// A fingerprint of how this build plays: a short scripted match (walks,
// jumps, a lob onto the opponent, a hit, the turn passing) on a world of its
// own, hashed after every tick. Two machines whose fingerprints differ would
// not play the same match, so they are not paired. Needs a graphics device
// (the rules still map points through the draw helper); leaves the clock as
// it found it.
std::uint64_t GoldenHash();
