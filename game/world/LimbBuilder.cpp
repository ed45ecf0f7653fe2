/*
 * Builds a limb as a list of three styled shapes and sets the point a limb node turns about.
 * BuildLimb lays the parts out from the joint downwards and styles each through StyleLimb;
 * SetLimbPivot works separately, on a node.
 */
#include "LimbBuilder.h"

#include "HZR_Color.h"
#include "HZR_PrimitiveCircle.h"
#include "HZR_PrimitiveList.h"
#include "HZR_PrimitiveRectangleXY.h"
#include "HZR_SceneNode.h"

#include <memory>

void StyleLimb(HZR_Primitive& shape, int shadeMode)
{
    shape.SetFillColor(HZR_Color::FromRGBA(50, 15, 10, 100));
    shape.SetShadeColor(HZR_Color::FromRGBA(70, 30, 15, 100));
    shape.SetShadeMode(shadeMode);
}

HZR_PrimitiveList* BuildLimb(float x, float y, const LimbShape& shape)
{
    // Held until complete, so a failed allocation releases the parts built so far.
    auto list = std::make_unique<HZR_PrimitiveList>();

    auto* joint = new HZR_PrimitiveCircle();
    // Added before it is set up, so the list already holds it if a later step throws.
    list->Add(joint);
    joint->SetCenter(x, y, 0.0f);
    joint->SetRadius(shape.jointRadius);
    StyleLimb(*joint, 1);

    auto* upper = new HZR_PrimitiveRectangleXY();
    list->Add(upper);
    upper->SetCorners(x - shape.upperHalfWidth, y - shape.upperLength, 0.0f, x + shape.upperHalfWidth, y,
                      0.0f);
    StyleLimb(*upper, 1);

    auto* lower = new HZR_PrimitiveRectangleXY();
    list->Add(lower);
    // Both lengths are measured from the joint: with upperLength 4 and length 10, this part spans
    // y - 10 to y - 4.
    lower->SetCorners(x - shape.lowerHalfWidth, y - shape.length, 0.0f, x + shape.lowerHalfWidth,
                      y - shape.upperLength, 0.0f);
    StyleLimb(*lower, 0);
    return list.release();
}

void SetLimbPivot(HZR_SceneNode& limb, float x, float y, float z)
{
    // Read, changed and written back whole, so the rest of the placement is kept.
    HZR_Transform transform = limb.GetTransform();
    transform.SetPivot(x, y, z);
    limb.SetTransform(transform);
}
