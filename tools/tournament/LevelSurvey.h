#pragma once

#include <cstdint>
#include <vector>

// Generated levels over many seeds: each one timed as it is made, then
// played by LevelCheck.
struct LevelSurvey
{
    int checked = 0;
    int fair = 0;
    double medianMicroseconds = 0.0;
    double slowestMicroseconds = 0.0;
    // Seeds that broke a promise, at most a few.
    std::vector<std::int32_t> unfair;
};

// The seeds first, first + 1, ...
LevelSurvey SurveyLevels(std::int32_t first, int count, bool print);
