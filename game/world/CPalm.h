#pragma once

#include "HZR_SceneNode.h"

// The hand at the end of an arm. Its pivot is the hand's centre, so mapping
// the pivot to world space follows the arm's swing.
class CPalm : public HZR_SceneNode
{
public:
    CPalm(float x, float y, float z, HZR_SceneNode* parent);
};
