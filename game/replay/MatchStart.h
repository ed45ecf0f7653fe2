#pragma once

#include "GameState.h"
#include "Vec3.h"

#include <cstdint>
#include <string>

class BinaryReader;
class BinaryWriter;
class CGameInput;
class CGameWorld;
class HZR_SceneNode;

// What a match inherits from the time before its Start: the heroes where
// they landed, the power pulse, the effect channel, the close-up, the held
// keys and whatever the previous match left behind. Taken between two
// ticks in Idle and put on a fresh world, it makes the match's ticks play
// the same again.
struct MatchStart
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

    static MatchStart Capture(const CGameWorld& world, const CGameInput& input);
    // False (and nothing changed) when the figures do not have the world's shape.
    bool ApplyTo(CGameWorld& world, CGameInput& input) const;

    void Write(BinaryWriter& out) const;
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
