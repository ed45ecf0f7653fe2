#pragma once

#include <cstdint>

// The phases of a match; the values are stable and shown in tests and logs.
enum class GameState : std::int32_t
{
    Idle = 0,
    TurnStart = 1,
    Aiming = 2,
    Flying = 3,
    Paused = 4,
    Moving = 5,
    GameOver = 6,
};
