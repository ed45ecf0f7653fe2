#pragma once

#include "HZR_SceneNode.h"
#include "Vec3.h"

class CArm;
class CFoot;
class CGameWorld;
class CLeg;
class CPalm;
class HZR_PrimitiveCircle;

// One player's figure with the player's counters. Facing +x in its own
// coordinates; the world mirrors the second hero with a negative x scale.
class CHero : public HZR_SceneNode
{
public:
    CHero();

    // Per tick while the key is held: +-2 up to a speed of 15.
    void WalkLeft();
    void WalkRight();
    // Only while standing (the caller checks inAir and onGround).
    void Jump();
    void Drop();
    // Gravity, move, walls, floor, ceiling and friction for one tick.
    void UpdatePhysics(float dt);
    // Stands the hero's origin at height y.
    void Land(float y);
    // The hero's pivot (its translation) in world coordinates.
    Vec3 GetWorldPosition() const;
    // The centre of the right hand in world coordinates, following the arm's
    // swing: where a bunch is created and where an aim starts.
    Vec3 GetHandWorldPosition() const;

    // Loads one banana into the world's bunch (creating it at the hand).
    void AddBanana(CGameWorld& world);
    // One step of the throw swing; true when it has just completed.
    bool UpdateThrow();
    // A hit by a bunch of that size: damage text, health down, maybe the end.
    void TakeDamage(CGameWorld& world, int amount);

    // Counters, velocity and flags as at the start of a match; all rotations 0.
    void ResetForMatch();

    HZR_PrimitiveCircle* body = nullptr;
    CArm* leftArm = nullptr;
    CArm* rightArm = nullptr;
    CPalm* leftPalm = nullptr;
    CPalm* rightPalm = nullptr;
    CLeg* leftLeg = nullptr;
    CLeg* rightLeg = nullptr;
    CFoot* leftFoot = nullptr;
    CFoot* rightFoot = nullptr;
    int bananas = 17;
    int health = 7;
    bool inAir = false;
    bool onGround = false;
    Vec3 heroVelocity;
};
