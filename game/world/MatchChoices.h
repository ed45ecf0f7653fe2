#pragma once

#include <cstdint>

// What the players chose before a match: the level and the wind. Fixed for
// the whole match; the world builds its level from them.
enum class LevelKind : std::uint8_t
{
    // The thirteen platforms around the rock.
    Classic = 0,
    // Made from the seed (LevelGenerator.h).
    Random = 1,
};

enum class WindKind : std::uint8_t
{
    // Nothing moves the bunch sideways.
    Still = 0,
    // A new wind each turn, drawn from the seed.
    Changing = 1,
};

struct MatchChoices
{
    LevelKind level = LevelKind::Classic;
    // Makes the Random level and the Changing wind; unused by Classic and Still.
    std::int32_t seed = 0;
    WindKind wind = WindKind::Still;

    // The match as it always was: nothing of it may change what it hashes to.
    bool IsClassic() const { return level == LevelKind::Classic && wind == WindKind::Still; }
    bool operator==(const MatchChoices&) const = default;
};
