#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CGameWorld;
class CHero;
class HZR_BoundingBox;
class HZR_SceneNode;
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
    void Text(const std::wstring& text);
    // The node's transform and velocity, then its children's, depth first.
    void Node(const HZR_SceneNode& node);
    void Box(const HZR_BoundingBox& box);
    void Hero(const CHero& hero);
    // Everything a tick can change: heroes, banana, aiming aids, counters,
    // state and texts.
    void World(const CGameWorld& world);

    std::uint64_t value = 0xcbf29ce484222325ull;
};
