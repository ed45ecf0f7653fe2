#include "CHero.h"

#include "CArm.h"
#include "CBanana.h"
#include "CFoot.h"
#include "CGameWorld.h"
#include "GameConstants.h"
#include "CLeg.h"
#include "CPalm.h"
#include "HZR_PrimitiveCircle.h"
#include "HZR_PrimitiveList.h"

#include <memory>

namespace
{

// The central barrier stands at x = +-25.
constexpr float kBarrier = 25.0f;

struct BodyShape
{
    float x, y, radius;
};

// Head, snout, trunk and rear, drawn over the invisible body circle.
constexpr BodyShape kShapes[] = {
    {2.65f, 6.05f, 1.75f},
    {3.65f, 4.8f, 1.2f},
    {0.4f, 2.8f, 3.0f},
    {-2.85f, 1.3f, 2.0f},
};

const wchar_t* DamageText(int amount)
{
    static const wchar_t* const texts[] = {L"- 1", L"- 2", L"- 3", L"- 4", L"- 5", L"- 6"};
    return amount >= 1 && amount <= 6 ? texts[amount - 1] : L"";
}

} // namespace

CHero::CHero() : HZR_SceneNode(L"SceneNode", nullptr)
{
    auto list = std::make_unique<HZR_PrimitiveList>();
    body = new HZR_PrimitiveCircle();
    list->Add(body);
    body->SetCenter(0.0f, kBodyRise, 0.0f);
    body->SetRadius(kBodyRadius);
    body->SetFillColor(HZR_Color::FromRGBA(100, 100, 100, 100));
    body->SetShadeMode(0);
    body->SetVisible(false);
    body->SetShowBounds(false);
    for (const BodyShape& shape : kShapes)
    {
        auto* circle = new HZR_PrimitiveCircle();
        list->Add(circle);
        circle->SetCenter(shape.x, shape.y, 0.0f);
        circle->SetRadius(shape.radius);
        circle->SetFillColor(HZR_Color::FromRGBA(50, 15, 10, 100));
        circle->SetShadeColor(HZR_Color::FromRGBA(70, 30, 15, 100));
        circle->SetShadeMode(1);
    }
    SetPrimitive(list.release());

    // Both limbs of a pair share one joint; the right one is drawn over the left.
    leftArm = new CArm(L"LeftArm", 1.65f, 2.8f, 0.0f, this);
    AddChild(leftArm);
    rightArm = new CArm(L"RightArm", 1.65f, 2.8f, 0.0f, this);
    AddChild(rightArm);
    leftLeg = new CLeg(L"LeftLeg", -3.3f, 0.5f, 0.0f, this);
    AddChild(leftLeg);
    rightLeg = new CLeg(L"RightLeg", -3.3f, 0.5f, 0.0f, this);
    AddChild(rightLeg);
    leftPalm = static_cast<CPalm*>(leftArm->GetChild(0));
    rightPalm = static_cast<CPalm*>(rightArm->GetChild(0));
    leftFoot = static_cast<CFoot*>(leftLeg->GetChild(0));
    rightFoot = static_cast<CFoot*>(rightLeg->GetChild(0));

    ResetForMatch();
}

void CHero::ResetForMatch()
{
    // A hero starts falling, so it has to land once before it may jump or drop.
    heroVelocity = Vec3(0.0f, -20.0f, 0.0f);
    bananas = kStartBananas;
    health = kStartHealth;
    ResetRotation();
    inAir = false;
    onGround = false;
}

void CHero::WalkRight()
{
    if (heroVelocity.x < kWalkCap)
        heroVelocity.x += kWalkStep;
    else
        heroVelocity.x = kWalkCap;
    if (heroVelocity.x > kWalkCap)
        heroVelocity.x = kWalkCap;
}

void CHero::WalkLeft()
{
    if (heroVelocity.x > -kWalkCap)
        heroVelocity.x -= kWalkStep;
    else
        heroVelocity.x = -kWalkCap;
    if (heroVelocity.x < -kWalkCap)
        heroVelocity.x = -kWalkCap;
}

void CHero::Jump()
{
    HZR_Transform transform = GetTransform();
    const Vec3 at = transform.GetTranslation();
    transform.SetTranslation(at.x, at.y + 0.5f, 0.0f);
    SetTransform(transform);
    heroVelocity.y = kJumpSpeed;
    inAir = true;
    onGround = false;
}

void CHero::Drop()
{
    // The sink carries the landing band below the platform's top, so the
    // hero falls through it.
    HZR_Transform transform = GetTransform();
    const Vec3 at = transform.GetTranslation();
    transform.SetTranslation(at.x, at.y - 2.5f, 0.0f);
    SetTransform(transform);
    heroVelocity.y = -5.0f;
    inAir = true;
    onGround = false;
}

void CHero::Land(float y)
{
    heroVelocity.y = 0.0f;
    HZR_Transform transform = GetTransform();
    const Vec3 at = transform.GetTranslation();
    transform.SetTranslation(at.x, y, at.z);
    SetTransform(transform);
    onGround = true;
    inAir = false;
}

void CHero::UpdatePhysics(float dt)
{
    // The body radius in the hero's own coordinates: scale is not applied.
    const float r = body->GetRadius();
    HZR_Transform transform = GetTransform();
    const Vec3 old = transform.GetTranslation();
    heroVelocity.y += -kHeroGravity * dt;
    Vec3 next = old + heroVelocity * dt;

    // Walls stop the hero only while it moves towards them; which walls
    // apply depends on the half of the level it started the step in.
    if (old.x < 0.0f)
    {
        if (next.x >= -kBarrier - r && heroVelocity.x > 0.0f)
        {
            next.x = -kBarrier - r;
            heroVelocity.x = 0.0f;
        }
        if (next.x <= r - kLevelEdge && heroVelocity.x < 0.0f)
        {
            next.x = r - kLevelEdge;
            heroVelocity.x = 0.0f;
        }
    }
    else if (old.x > 0.0f)
    {
        if (next.x <= kBarrier + r && heroVelocity.x < 0.0f)
        {
            next.x = kBarrier + r;
            heroVelocity.x = 0.0f;
        }
        if (next.x >= kLevelEdge - r && heroVelocity.x > 0.0f)
        {
            next.x = kLevelEdge - r;
            heroVelocity.x = 0.0f;
        }
    }

    // The floor only catches; it neither stops the fall nor counts as standing.
    if (next.y < kFloorCatch)
        next.y = kFloorY;
    if (next.y >= kLevelTop - r && heroVelocity.y > 0.0f)
    {
        heroVelocity.y = -5.0f;
        next.y = kLevelTop - r;
    }

    if (heroVelocity.x > kFriction)
        heroVelocity.x -= kFriction;
    else if (heroVelocity.x < -kFriction)
        heroVelocity.x += kFriction;
    else
        heroVelocity.x = 0.0f;

    transform.SetTranslation(next.x, next.y, next.z);
    SetTransform(transform);
}

Vec3 CHero::GetWorldPosition() const
{
    Vec3 point = GetTransform().GetPivot();
    PointToWorld(point);
    return point;
}

Vec3 CHero::GetHandWorldPosition() const
{
    Vec3 point = rightPalm->GetTransform().GetPivot();
    rightPalm->PointToWorld(point);
    return point;
}

void CHero::AddBanana(CGameWorld& world)
{
    if (!world.banana && bananas > 0)
    {
        // A loaded bunch stays where it was made while the arm swings.
        const Vec3 hand = GetHandWorldPosition();
        world.banana = std::make_unique<CBanana>(hand.x, hand.y, 0.0f);
        world.banana->bunchSize = 1;
        bananas -= 1;
        world.banana->circle->SetTextureName(L"1banana.png");
    }
    else if (world.banana)
    {
        CBanana& bunch = *world.banana;
        if (bunch.bunchSize >= kMaxBunch || bananas <= 0)
            return;
        bunch.bunchSize += 1;
        bunch.circle->SetTextureName(bunch.bunchSize == 2 ? L"2bananas.png" : L"3bananas.png");
        bananas -= 1;
    }
}

bool CHero::UpdateThrow()
{
    return !rightArm->SwingStep();
}

void CHero::TakeDamage(CGameWorld& world, int amount)
{
    const Vec3 at = GetWorldPosition();
    world.AddText(DamageText(amount), Vec3(at.x + 22.0f, at.y - 18.0f, at.z), 50,
                  HZR_Color::FromRGBA(255, 0, 0, 0), true, 3.0f, true);
    health -= amount;
    if (health <= 0 && world.KnockOutDecides())
        world.EndMatch();
}
