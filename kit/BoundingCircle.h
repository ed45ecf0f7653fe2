#pragma once

#include "HZR_BoundingVolume.h"

// A centre and a radius: a sphere in its tests, a circle in the x-y plane when drawn.
class BoundingCircle final : public HZR_BoundingVolume
{
public:
    BoundingCircle() = default;
    BoundingCircle(const BoundingCircle&) = default;
    BoundingCircle& operator=(const BoundingCircle&) = default;

    HZR_VolumeType GetType() const override { return HZR_VolumeType::Circle; }
    Vec3 GetCenter() const override { return center; }
    void Add(const HZR_BoundingVolume*) override {}
    // Against a circle: strictly closer than the sum of the radii. Against a
    // box: resting on or slightly sunk into the box's top face.
    bool Intersects(const HZR_BoundingVolume& other) const override;
    // Strictly inside.
    bool ContainsPoint(float x, float y, float z) const override;
    void Draw(HZR_DrawHelper* helper) const override;

    void SetCenter(float x, float y, float z) { center = Vec3(x, y, z); }
    void SetRadius(float r) { radius = r; }
    float GetRadius() const { return radius; }

private:
    Vec3 center;
    float radius = 0.0f;
};
