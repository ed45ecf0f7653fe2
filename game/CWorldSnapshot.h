#pragma once

#include "GameState.h"
#include "HZR_Transform.h"
#include "Vec3.h"

#include <cstdint>

class CGameWorld;
class CHero;

// What changes in a world while a turn is played: the heroes, the bunch and
// the match fields. Taken from one world and put into another (or the same)
// one, it plays on from there exactly as the original would. Texts, views
// and sounds are left out: nothing that moves depends on them.
class CWorldSnapshot
{
public:
    void Take(const CGameWorld& world);
    // Texts are cleared, so a world played again and again does not grow.
    void Put(CGameWorld& world) const;

private:
    struct Hero
    {
        HZR_Transform transform;
        HZR_Transform rightArm;
        Vec3 velocity;
        int bananas = 0;
        int health = 0;
        bool inAir = false;
        bool onGround = false;

        void Take(const CHero& hero);
        void Put(CHero& hero) const;
    };

    Hero hero1;
    Hero hero2;
    bool hasBanana = false;
    Vec3 bananaStart;
    HZR_Transform bananaTransform;
    Vec3 bananaVelocity;
    int bunchSize = 0;
    GameState state = GameState::Idle;
    GameState savedState = GameState::Idle;
    bool playerOneTurn = true;
    bool throwing = false;
    bool powerRising = true;
    float power = 1.0f;
    Vec3 launchVelocity;
    float countdown = 0.0f;
    std::int32_t countdownShown = 0;
};
