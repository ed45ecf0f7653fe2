#pragma once

#include "HZR_SceneNode.h"

// The yellow bar under the aim point whose length traces the throw power.
class CPowerBar : public HZR_SceneNode
{
public:
    CPowerBar(float x, float y, float z);
};
