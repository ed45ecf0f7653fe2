#pragma once

#include "HZR_BoundingBox.h"
#include "HZR_Primitive.h"

// An axis-aligned rectangle in the x-y plane; the box is both its shape and its volume.
class HZR_PrimitiveRectangleXY : public HZR_Primitive
{
public:
    HZR_PrimitiveRectangleXY() = default;

    void Update(float dt) override;
    void Define(bool extend, float x, float y) override;
    void MoveTo(float x, float y) override;
    Vec3 GetLocation() const override { return box.GetCenter(); }
    HZR_BoundingVolume* GetBoundingVolume(int level) override;
    void SetDrawAttributes(HZR_DrawHelper* helper) const override;
    void DrawGeometry(int level, HZR_DrawHelper* helper) override;

    void SetCorners(float x1, float y1, float z1, float x2, float y2, float z2);
    const HZR_BoundingBox& GetBox() const { return box; }

private:
    HZR_BoundingBox box;
    Vec3 dragAnchor;
};
