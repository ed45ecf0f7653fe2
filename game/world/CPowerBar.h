#pragma once

#include "HZR_SceneNode.h"

// The yellow bar under the aim point whose length traces the throw power.
class CPowerBar : public HZR_SceneNode
{
public:
    CPowerBar(float x, float y, float z);

    // One step of the power's pulse between kMinPower and kMaxPower; the
    // direction turns on the step after a bound was reached. The computer
    // player runs it ahead to know the power to come.
    static void Pulse(float& power, bool& rising, float dt);
};
