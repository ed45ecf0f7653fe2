#pragma once

#include "MatchChoices.h"

#include <cstdint>
#include <string>

// Plays a generated level to show it keeps its promises: the game's own
// rules, headless, the planner the computer player aims with.
struct LevelVerdict
{
    // Both heroes stand still at their start spots.
    bool standing = false;
    // Whichever way a hero sets off (left, right, down), it stands again
    // before its movement time runs out.
    bool reachesGround = false;
    // No platform above the ground overlaps the rock.
    bool clearOfRock = false;
    // The right half mirrors the left: platforms, rock and start spots.
    bool mirrored = false;
    // The planner finds a hitting throw from each start, in still air.
    bool throwFrom[2] = {};

    bool Fair() const { return standing && reachesGround && clearOfRock && mirrored && throwFrom[0] && throwFrom[1]; }
    // The broken promises, for a message; empty when fair.
    std::string Broken() const;
};

LevelVerdict CheckLevel(std::int32_t seed);
