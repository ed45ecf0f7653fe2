#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A Random level's seed as players read and type it: eight letters and
// digits in two groups ("K7QF-2MXA"), the seed's 32 bits and 8 bits that
// catch a mistyped character.
std::string LevelCodeOf(std::int32_t seed);
// The seed of a code as typed: any case, with or without the dash and
// spaces, O read as 0 and I or L as 1. False for anything else.
bool SeedOfLevelCode(std::string_view code, std::int32_t& seed);
