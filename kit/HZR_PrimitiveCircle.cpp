/*
 * Moves, drags and draws a disc whose state is a centre and a radius. Every change of either ends
 * in SyncBounds, so GetBoundingVolume can hand out the member without recomputing it.
 */
#include "HZR_PrimitiveCircle.h"

#include "HZR_DrawHelper.h"

#include <cmath>

void HZR_PrimitiveCircle::Update(float dt)
{
    center = center + velocity * dt;
    SyncBounds();
}

void HZR_PrimitiveCircle::Define(bool extend, float x, float y)
{
    if (!extend)
    {
        center = Vec3(x, y, 0.0f);
        radius = 0.0f;
    }
    else
    {
        // A press at (1, 1) and a drag to (4, 5) give dx 3, dy 4 and radius 5; the centre stays at
        // the press point.
        const float dx = x - center.x;
        const float dy = y - center.y;
        const float sum = dx * dx + dy * dy;
        radius = std::sqrt(sum);
    }
    SyncBounds();
}

void HZR_PrimitiveCircle::MoveTo(float x, float y)
{
    center = Vec3(x, y, 0.0f);
    SyncBounds();
}

HZR_BoundingVolume* HZR_PrimitiveCircle::GetBoundingVolume(int)
{
    return &bounds;
}

void HZR_PrimitiveCircle::SetDrawAttributes(HZR_DrawHelper* helper) const
{
    SetShadedAttributes(helper);
}

void HZR_PrimitiveCircle::DrawGeometry(int level, HZR_DrawHelper* helper)
{
    // The level is meant for this circle alone, so the helper's earlier one is put back
    // afterwards.
    const int previous = helper->GetDetailLevel();
    helper->SetDetailLevel(level);
    helper->DrawCircle(center.x, center.y, center.z, radius);
    helper->SetDetailLevel(previous);
}

void HZR_PrimitiveCircle::SetCenter(float x, float y, float z)
{
    center = Vec3(x, y, z);
    SyncBounds();
}

void HZR_PrimitiveCircle::SetRadius(float r)
{
    radius = r;
    SyncBounds();
}

void HZR_PrimitiveCircle::SyncBounds()
{
    bounds.SetCenter(center.x, center.y, center.z);
    bounds.SetRadius(radius);
}
