/*
 * Tests a circle against other circles, boxes and points, and draws it. Intersects branches on the
 * other volume's type before casting, and an unknown type gives false.
 */
#include "BoundingCircle.h"

#include "HZR_BoundingBox.h"
#include "HZR_DrawHelper.h"

bool BoundingCircle::Intersects(const HZR_BoundingVolume& other) const
{
    if (other.GetType() == HZR_VolumeType::Circle)
    {
        const auto& c = static_cast<const BoundingCircle&>(other);
        const float distance = (center - c.center).Length();
        const float reach = radius + c.radius;
        return reach > distance;
    }
    if (other.GetType() == HZR_VolumeType::Box)
    {
        // Only the top face counts: a hero stands on a platform, never on its side or underside.
        const auto& b = static_cast<const HZR_BoundingBox&>(other);
        // The top face must lie between half a radius and a full radius below the centre: with
        // centre y 10 and radius 4, from 6 to 8 inclusive. Sideways, the centre may overhang
        // either edge by less than half a radius, here 2.
        const float half = radius * 0.5f;
        const float bandTop = center.y - half;
        const float bandBottom = center.y - radius;
        const float left = b.min.x - half;
        const float right = b.max.x + half;
        return b.max.y <= bandTop && bandBottom <= b.max.y && left < center.x && center.x < right;
    }
    return false;
}

bool BoundingCircle::ContainsPoint(float x, float y, float z) const
{
    const float distance = (Vec3(x, y, z) - center).Length();
    return radius > distance;
}

void BoundingCircle::Draw(HZR_DrawHelper* helper) const
{
    if (helper != nullptr)
        helper->DrawCircle(center.x, center.y, center.z, radius);
}
