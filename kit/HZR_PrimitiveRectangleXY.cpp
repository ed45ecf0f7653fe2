/*
 * Keeps a rectangle as a single box that moving, dragging and drawing share, so the volume needs
 * no separate update. Define depends on order: a press stores the anchor from which later drags
 * stretch.
 */
#include "HZR_PrimitiveRectangleXY.h"

#include "HZR_DrawHelper.h"

void HZR_PrimitiveRectangleXY::Update(float dt)
{
    const Vec3 d = velocity * dt;
    const Vec3 low = box.min + d;
    const Vec3 high = box.max + d;
    box.SetCorners(low.x, low.y, low.z, high.x, high.y, high.z);
}

void HZR_PrimitiveRectangleXY::Define(bool extend, float x, float y)
{
    if (!extend)
    {
        dragAnchor = Vec3(x, y, 0.0f);
        box.SetCorners(x, y, 0.0f, x, y, 0.0f);
    }
    else
    {
        // Stretches from the anchor, not from the current box, so a second drag leaves no trace of
        // the first.
        box.SetCorners(dragAnchor.x, dragAnchor.y, dragAnchor.z, x, y, 0.0f);
    }
}

void HZR_PrimitiveRectangleXY::MoveTo(float x, float y)
{
    const Vec3 c = box.GetCenter();
    // A box from (0, 0) to (4, 2) has its centre at (2, 1); moving it to (5, 5) adds (3, 4) to
    // both corners, which keeps the size.
    const float dx = x - c.x;
    const float dy = y - c.y;
    box.SetCorners(box.min.x + dx, box.min.y + dy, box.min.z, box.max.x + dx, box.max.y + dy, box.max.z);
}

HZR_BoundingVolume* HZR_PrimitiveRectangleXY::GetBoundingVolume(int)
{
    return &box;
}

void HZR_PrimitiveRectangleXY::SetDrawAttributes(HZR_DrawHelper* helper) const
{
    SetShadedAttributes(helper);
}

void HZR_PrimitiveRectangleXY::DrawGeometry(int, HZR_DrawHelper* helper)
{
    helper->DrawRectangle(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
}

void HZR_PrimitiveRectangleXY::SetCorners(float x1, float y1, float z1, float x2, float y2, float z2)
{
    box.SetCorners(x1, y1, z1, x2, y2, z2);
}
