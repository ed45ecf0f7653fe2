/*
 * Builds a foot as a scene node whose primitive list holds one circle of radius 1.2, coloured by
 * StyleLimb.
 */
#include "CFoot.h"

#include "HZR_PrimitiveCircle.h"
#include "HZR_PrimitiveList.h"
#include "LimbBuilder.h"

CFoot::CFoot(float x, float y, float z, HZR_SceneNode* parent) : HZR_SceneNode(L"Foot", parent)
{
    auto* list = new HZR_PrimitiveList();
    SetPrimitive(list);
    auto* foot = new HZR_PrimitiveCircle();
    list->Add(foot);
    foot->SetCenter(x, y, z);
    foot->SetRadius(1.2f);
    StyleLimb(*foot, 1);
}
