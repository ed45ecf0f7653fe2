#pragma once

#include "HZR_SceneNode.h"

#include <string>

// An arm hanging from the shoulder, with its palm as the only child. The
// right arm is the throwing arm and swings forward with SwingStep.
class CArm : public HZR_SceneNode
{
public:
    CArm(const std::wstring& name, float x, float y, float z, HZR_SceneNode* parent);

    // One tick of the throw: 2.5 degrees forward, ending exactly at 90.
    // True while the swing is still under way.
    bool SwingStep();
};
