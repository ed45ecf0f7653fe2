/*
 * Draws a hand as one circle and puts the node's pivot on that circle's centre.
 */
#include "CPalm.h"

#include "HZR_PrimitiveCircle.h"
#include "LimbBuilder.h"

CPalm::CPalm(float x, float y, float z, HZR_SceneNode* parent) : HZR_SceneNode(L"Palm", parent)
{
    auto* hand = new HZR_PrimitiveCircle();
    SetPrimitive(hand);
    hand->SetCenter(x, y, z);
    hand->SetRadius(1.6f);
    StyleLimb(*hand, 1);
    SetLimbPivot(*this, x, y, z);
}
