#pragma once

#include "MatchChoices.h"

#include <cstdint>

// Where a level's things stand: the platforms (the ground first), the rock
// and the heroes' start spots. A world builds its level from one of these.
struct LevelLayout
{
    struct Platform
    {
        float x1, y1, x2, y2;
    };
    static constexpr int kMaxPlatforms = 24;

    Platform platforms[kMaxPlatforms] = {};
    std::int32_t platformCount = 0;
    float rockX = 0.0f;
    float rockY = 0.0f;
    float rockRadius = 0.0f;
    // The heroes' origins; the second hero faces the first.
    float start1X = 0.0f;
    float start1Y = 0.0f;
    float start2X = 0.0f;
    float start2Y = 0.0f;

    // The thirteen platforms around the rock.
    static LevelLayout Classic();
    // The level those choices play on.
    static LevelLayout For(const MatchChoices& choices);
};
