#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CGameWorld;
struct Vec3;

// FNV-1a, 64 bits, over exact bytes: floats by their bits, so computing a
// step in double or reordering one float operation changes the result. The
// golden trace, a replay's final state and a replay file's checksum use it.
class StateHash
{
public:
    void Bytes(const void* data, std::size_t size);
    void Float(float f);
    void Int(std::int64_t i);
    void Vector(const Vec3& v);
    // Read in place: a floating text's constant makes no string.
    void Text(std::wstring_view text);
    // The hashed fields of the world's state (WorldState.h): heroes, banana,
    // aiming aids, counters, state and texts.
    void World(const CGameWorld& world);

    std::uint64_t value = 0xcbf29ce484222325ull;
};
