#pragma once

#include "GameState.h"
#include "Vec3.h"

#include <cstdint>
#include <string>

class BinaryReader;
class CGameInput;
class CGameWorld;
class HZR_SceneNode;

// A match's start state as replay formats 1-4 stored it, field by field by
// hand: read only, to be put on a world (MatchStart then takes it from there).
struct LegacyMatchStart
{
    // The node values of one figure, depth first.
    struct Node
    {
        Vec3 translation;
        Vec3 scale;
        float rotationRadians = 0.0f;
        Vec3 pivot;
        Vec3 velocity;
    };
    static constexpr int kMaxNodes = 16;
    struct Tree
    {
        std::int32_t count = 0;
        Node nodes[kMaxNodes];
    };
    struct Hero
    {
        Tree tree;
        Vec3 velocity;
        std::int32_t bananas = 0;
        std::int32_t health = 0;
        bool inAir = false;
        bool onGround = false;
    };

    // False (and nothing changed) when the figures do not have the world's shape.
    bool ApplyTo(CGameWorld& world, CGameInput& input) const;

    // Every field within its bounds; false with the first one that is not.
    bool Read(BinaryReader& in, std::string& error);

    Hero heroes[2];
    GameState state = GameState::Idle;
    GameState savedState = GameState::Idle;
    bool playerOneTurn = true;
    bool throwing = false;
    bool highlightViewBox = false;
    float countdown = 0.0f;
    std::int32_t countdownShown = 0;
    float power = 1.0f;
    bool powerRising = true;
    Vec3 launchVelocity;
    std::int32_t channelCounter = 0;
    Vec3 editorMin;
    Vec3 editorMax;
    Vec3 aimCentre;
    bool aimVisible = false;
    Tree powerBar;
    bool powerBarVisible = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool spaceHeld = false;
};
