#include "CArm.h"

#include "CPalm.h"
#include "HZR_PrimitiveList.h"
#include "LimbBuilder.h"

CArm::CArm(const std::wstring& name, float x, float y, float z, HZR_SceneNode* parent)
    : HZR_SceneNode(name, parent)
{
    SetPrimitive(BuildLimb(x, y, LimbShape{1.5f, 1.5f, 3.5f, 1.6f, 6.0f}));
    SetLimbPivot(*this, x, y, z);
    AddChild(new CPalm(x, y - 6.0f, 0.0f, this));
}

bool CArm::SwingStep()
{
    HZR_Transform transform = GetTransform();
    float angle = transform.GetRotation() + 2.5f;
    // Degrees go through radians on every get and set, so the sum drifts
    // below multiples of 2.5; the clamp lands the swing on 90 exactly.
    if (angle > 87.5f)
        angle = 90.0f;
    transform.SetRotation(angle);
    SetTransform(transform);
    return angle != 90.0f;
}
