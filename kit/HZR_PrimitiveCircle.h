/*
 * Declares a disc that carries its own bounding circle, so the volume is available at once as a
 * pointer into the object.
 */
#pragma once

#include "BoundingCircle.h"
#include "HZR_Primitive.h"

// A filled disc in the x-y plane. Its bounding circle always equals (centre, radius).
class HZR_PrimitiveCircle : public HZR_Primitive
{
public:
    HZR_PrimitiveCircle() = default;

    void Update(float dt) override;
    void Define(bool extend, float x, float y) override;
    void MoveTo(float x, float y) override;
    Vec3 GetLocation() const override { return center; }
    HZR_BoundingVolume* GetBoundingVolume(int level) override;
    void SetDrawAttributes(HZR_DrawHelper* helper) const override;
    void DrawGeometry(int level, HZR_DrawHelper* helper) override;

    void SetCenter(float x, float y, float z);
    const Vec3& GetCenter() const { return center; }
    void SetRadius(float r);
    float GetRadius() const { return radius; }
    const BoundingCircle& GetBounds() const { return bounds; }

private:
    // Must follow each write to center or radius, as nothing refreshes the bounds when they are
    // read.
    void SyncBounds();

    Vec3 center;
    float radius = 0.0f;
    // GetBoundingVolume returns this member's address, so that pointer is valid no longer than the
    // circle.
    BoundingCircle bounds;
};
