#pragma once

#include "HZR_SceneNode.h"

class HZR_PrimitiveCircle;

// The bunch of one to three bananas, loaded at the hand and thrown. Its
// velocity is the node velocity; flight moves the node, not the circle.
class CBanana : public HZR_SceneNode
{
public:
    CBanana(float x, float y, float z);

    // Wind (sideways, units/s²), gravity, move and spin for one tick; the
    // spin is per call, not per second.
    virtual void Fly(float dt, float wind = 0.0f);

    HZR_PrimitiveCircle* circle = nullptr;
    int bunchSize = 0;
};
