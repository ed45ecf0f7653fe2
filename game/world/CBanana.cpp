/*
 * Makes the bunch a textured circle on a scene node and moves it one step per Fly call. Fly
 * changes the velocity first, then moves by the new one, and keeps both velocity and position in
 * the node for the next call.
 */
#include "CBanana.h"

#include "GameConstants.h"
#include "HZR_PrimitiveCircle.h"

#include <memory>

CBanana::CBanana(float x, float y, float z) : HZR_SceneNode(L"SceneNode", nullptr)
{
    auto shape = std::make_unique<HZR_PrimitiveCircle>();
    shape->SetShadeColor(HZR_Color::FromRGBA(0, 255, 255, 255));
    shape->SetFillColor(HZR_Color::FromRGBA(0, 0, 0, 255));
    shape->SetCenter(x, y, z);
    shape->SetRadius(2.0f);
    shape->SetTextureName(L"1banana.png");
    shape->SetBlending(true);
    shape->SetTextured(true);
    // Taken before release() empties shape; Fly reads the circle's centre through it.
    circle = shape.get();
    SetPrimitive(shape.release());
}

void CBanana::Fly(float dt, float wind)
{
    Vec3 v = GetVelocity();
    // Still air adds nothing, not even a zero that would turn -0 into +0.
    if (wind != 0.0f)
        v.x += wind * dt;
    v.y += -kBananaGravity * dt;
    SetVelocity(v.x, v.y, v.z);
    // Measured after wind and gravity, so a faster bunch spins faster.
    const float speed = v.Length();

    HZR_Transform transform = GetTransform();
    // Spin about the bunch's own middle.
    const Vec3& center = circle->GetCenter();
    transform.SetPivot(center.x, center.y, center.z);
    const Vec3 moved = transform.GetTranslation() + v * dt;
    transform.SetTranslation(moved.x, moved.y, moved.z);
    transform.SetRotation(transform.GetRotation() + speed);
    SetTransform(transform);
}
