#pragma once

#include <cstdint>

// Indices into the key table: the scan codes of the keys the game reads.
enum GameKey : std::uint8_t
{
    KeyReturn = 0x1C,
    KeySpace = 0x39,
    KeyNumpadEnter = 0x9C,
    KeyUp = 0xC8,
    KeyLeft = 0xCB,
    KeyRight = 0xCD,
    KeyDown = 0xD0,
};

// A key is down while this bit of its table entry is set.
constexpr std::uint8_t KeyDownBit = 0x80;
