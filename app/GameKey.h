#pragma once

#include <cstdint>

// Indices into the key table: the scan codes of the keys the game reads.
enum GameKey : std::uint8_t
{
    KeySpace = 0x39,
    KeyUp = 0xC8,
    KeyLeft = 0xCB,
    KeyRight = 0xCD,
    KeyDown = 0xD0,
};

// A key is down while this bit of its table entry is set.
constexpr std::uint8_t KeyDownBit = 0x80;
