/*
 * Implements an axis-aligned box kept as two corners, with min no greater than max on each axis
 * unless the box is empty. Add passes other boxes on to Union, which relies on IsEmpty so that an
 * empty box contributes nothing.
 */
#include "HZR_BoundingBox.h"

#include "HZR_DrawHelper.h"

#include <algorithm>

Vec3 HZR_BoundingBox::GetCenter() const
{
    return Vec3((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
}

void HZR_BoundingBox::Add(const HZR_BoundingVolume* other)
{
    if (other != nullptr && other->GetType() == HZR_VolumeType::Box)
        Union(static_cast<const HZR_BoundingBox&>(*other));
}

bool HZR_BoundingBox::Intersects(const HZR_BoundingVolume& other) const
{
    if (other.GetType() != HZR_VolumeType::Box)
        return false;
    // The boxes are apart as soon as one axis separates them. The comparisons are strict, so boxes
    // ending and starting at the same x still meet.
    const auto& b = static_cast<const HZR_BoundingBox&>(other);
    if (b.max.x < min.x || b.min.x > max.x)
        return false;
    if (b.max.y < min.y || b.min.y > max.y)
        return false;
    if (b.max.z < min.z || b.min.z > max.z)
        return false;
    return true;
}

bool HZR_BoundingBox::ContainsPoint(float x, float y, float z) const
{
    if (min.x > x || max.x < x)
        return false;
    if (min.y > y || max.y < y)
        return false;
    if (min.z > z || max.z < z)
        return false;
    return true;
}

void HZR_BoundingBox::Draw(HZR_DrawHelper* helper) const
{
    if (helper == nullptr)
        return;
    // The outline is flat: the box's depth is not drawn.
    const float z = min.z;
    helper->DrawLine(min.x, min.y, z, max.x, min.y, z);
    helper->DrawLine(max.x, min.y, z, max.x, max.y, z);
    helper->DrawLine(max.x, max.y, z, min.x, max.y, z);
    helper->DrawLine(min.x, max.y, z, min.x, min.y, z);
}

void HZR_BoundingBox::SetCorners(float x1, float y1, float z1, float x2, float y2, float z2)
{
    // Sorting each axis lets callers pass any two opposite corners; x values 130 and 105 become
    // min 105 and max 130.
    min = Vec3(std::min(x1, x2), std::min(y1, y2), std::min(z1, z2));
    max = Vec3(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
}

void HZR_BoundingBox::SetCenter(float x, float y, float z)
{
    // Shifting both corners by the same offset keeps the size: a box from 0 to 4 on x, centred on
    // 10, becomes 8 to 12.
    const Vec3 d = Vec3(x, y, z) - GetCenter();
    min = min + d;
    max = max + d;
}

void HZR_BoundingBox::MakeEmpty()
{
    // Inverted on each axis, which is what IsEmpty looks for.
    min = Vec3(1.0f, 1.0f, 1.0f);
    max = Vec3(-1.0f, -1.0f, -1.0f);
}

bool HZR_BoundingBox::IsEmpty() const
{
    return max.x < min.x || max.y < min.y || max.z < min.z;
}

void HZR_BoundingBox::Union(const HZR_BoundingBox& other)
{
    if (other.IsEmpty())
        return;
    // Taking the other box whole keeps the placeholder corners of an empty box from stretching the
    // result.
    if (IsEmpty())
    {
        *this = other;
        return;
    }
    min = Vec3(std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z));
    max = Vec3(std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z));
}
