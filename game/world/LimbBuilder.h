#pragma once

class HZR_Primitive;
class HZR_PrimitiveList;
class HZR_SceneNode;

// Every limb shape shares the same two browns: dark at the rim, lighter in
// the middle under smooth shading.
void StyleLimb(HZR_Primitive& shape, int shadeMode);

// Arms and legs are the same figure in different measures: a joint circle
// at (x, y) and two stacked rectangles hanging from it, the upper one down
// to y - upperLength, the lower one on to y - length.
struct LimbShape
{
    float jointRadius;
    float upperHalfWidth;
    float upperLength;
    float lowerHalfWidth;
    float length;
};

// A new list (the caller owns it): joint and upper part smooth, lower part flat.
HZR_PrimitiveList* BuildLimb(float x, float y, const LimbShape& shape);

// Sets the point a limb turns about, in its parent's coordinates.
void SetLimbPivot(HZR_SceneNode& limb, float x, float y, float z);
