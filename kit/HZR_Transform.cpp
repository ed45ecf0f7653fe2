/*
 * Converts between the callers' degrees and the stored radians, and passes the placement to the
 * draw helper or to Matrix4::Placed with its values in the same order.
 */
#include "HZR_Transform.h"

#include "HZR_DrawHelper.h"

namespace
{
// The single-precision values of 180/pi and pi/180.
constexpr float kDegreesPerRadian = 57.2957763671875f;
// Both factors are rounded, so an angle set in degrees may read back slightly different.
constexpr float kRadiansPerDegree = 0.01745329238474369f;
} // namespace

float HZR_Transform::GetRotation() const
{
    return rotation * kDegreesPerRadian;
}

void HZR_Transform::SetRotation(float degrees)
{
    rotation = degrees * kRadiansPerDegree;
}

void HZR_Transform::Apply(HZR_DrawHelper* helper) const
{
    if (helper == nullptr)
        return;
    helper->ApplyTransform(translation.x, translation.y, translation.z, scale.x, scale.y, scale.z, rotation,
                           pivot.x, pivot.y, pivot.z);
}

Matrix4 HZR_Transform::PlacedIn(const Matrix4& outer) const
{
    return Matrix4::Placed(outer, translation.x, translation.y, translation.z, scale.x, scale.y, scale.z,
                           rotation, pivot.x, pivot.y, pivot.z);
}
