#pragma once

#include "HZR_SceneNode.h"

#include <string>

// A leg hanging from the hip, with its foot as the only child.
class CLeg : public HZR_SceneNode
{
public:
    CLeg(const std::wstring& name, float x, float y, float z, HZR_SceneNode* parent);
};
