#pragma once

#include "HZR_BoundingVolume.h"

// An axis-aligned box. Empty when max < min on some axis; a box with
// max == min is a point, not empty.
class HZR_BoundingBox final : public HZR_BoundingVolume
{
public:
    Vec3 min;
    Vec3 max;

    HZR_BoundingBox() = default;
    HZR_BoundingBox(const HZR_BoundingBox&) = default;
    HZR_BoundingBox& operator=(const HZR_BoundingBox&) = default;

    HZR_VolumeType GetType() const override { return HZR_VolumeType::Box; }
    Vec3 GetCenter() const override;
    // Unions with another box; circles and null are ignored.
    void Add(const HZR_BoundingVolume* other) override;
    // Box against box, shared faces included; false against a circle.
    bool Intersects(const HZR_BoundingVolume& other) const override;
    // Bounds included.
    bool ContainsPoint(float x, float y, float z) const override;
    // Four lines at z = min.z; sets no attributes.
    void Draw(HZR_DrawHelper* helper) const override;

    void SetCorners(float x1, float y1, float z1, float x2, float y2, float z2);
    void SetCenter(float x, float y, float z);
    void MakeEmpty();
    bool IsEmpty() const;
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    void Union(const HZR_BoundingBox& other);
};
