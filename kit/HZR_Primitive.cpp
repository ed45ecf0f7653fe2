/*
 * Supplies the shared drawing sequence and do-nothing defaults for motion, definition and volume,
 * so a kind overrides just what it supports. Draw reaches the derived class through virtual calls,
 * and the attribute setup for shapes and for outlines starts by resetting the helper.
 */
#include "HZR_Primitive.h"

#include "HZR_BoundingVolume.h"
#include "HZR_DrawHelper.h"

HZR_Primitive::HZR_Primitive()
{
    fillColor.Set(0, 0, 0, 255);
    shadeColor.Set(255, 255, 255, 255);
}

HZR_Primitive::~HZR_Primitive() = default;

void HZR_Primitive::Update(float) {}
void HZR_Primitive::Define(bool, float, float) {}
void HZR_Primitive::MoveTo(float, float) {}

Vec3 HZR_Primitive::GetLocation() const
{
    return Vec3();
}

HZR_BoundingVolume* HZR_Primitive::GetBoundingVolume(int)
{
    return nullptr;
}

void HZR_Primitive::DeflectFrom(float x, float y, float z)
{
    Vec3 d = GetLocation() - Vec3(x, y, z);
    d.Normalize();
    // The old speed is read before the assignment: velocity (3, 4, 0) with d along +x becomes (5,
    // 0, 0).
    velocity = d * velocity.Length();
}

void HZR_Primitive::SetDrawAttributes(HZR_DrawHelper* helper) const
{
    helper->ResetAttributes();
    helper->SetFillColor(fillColor);
    helper->SetBlending(blending);
    helper->SetTextureName(textureName);
    helper->SetTextured(textured);
}

void HZR_Primitive::SetShadedAttributes(HZR_DrawHelper* helper) const
{
    // The qualified name bypasses virtual dispatch. A circle's SetDrawAttributes calls this
    // method, so a virtual call here would recurse without end.
    HZR_Primitive::SetDrawAttributes(helper);
    helper->SetShadeColor(shadeColor);
    helper->SetShadeMode(shadeMode);
    helper->SetFillMode(fillMode);
}

void HZR_Primitive::Draw(int level, HZR_DrawHelper* helper)
{
    if (!visible || helper == nullptr)
        return;
    SetDrawAttributes(helper);
    DrawGeometry(level, helper);
    if (showBounds)
        DrawBoundingVolume(level, helper, HZR_Color::FromRGBA(255, 0, 0, 255));
}

void HZR_Primitive::DrawBoundingVolume(int level, HZR_DrawHelper* helper, HZR_Color color)
{
    const HZR_BoundingVolume* volume = GetBoundingVolume(level);
    if (volume == nullptr || helper == nullptr)
        return;
    // When called from Draw, the helper still carries the shape's own attributes, hence the reset.
    helper->ResetAttributes();
    helper->SetFillColor(color);
    helper->SetShadeMode(0);
    helper->SetFillMode(1);
    volume->Draw(helper);
}
