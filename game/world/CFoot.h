/*
 * A scene node for a foot, shaped in its constructor.
 */
#pragma once

#include "HZR_SceneNode.h"

class CFoot : public HZR_SceneNode
{
public:
    CFoot(float x, float y, float z, HZR_SceneNode* parent);
};
