#include "CLeg.h"

#include "CFoot.h"
#include "HZR_PrimitiveList.h"
#include "LimbBuilder.h"

CLeg::CLeg(const std::wstring& name, float x, float y, float z, HZR_SceneNode* parent)
    : HZR_SceneNode(name, parent)
{
    SetPrimitive(BuildLimb(x, y, LimbShape{1.0f, 1.25f, 2.0f, 1.2f, 4.0f}));
    // Legs are never rotated; the pivot only matters if one ever is.
    SetLimbPivot(*this, x, y, z);
    AddChild(new CFoot(x, y - 4.0f, 0.0f, this));
}
