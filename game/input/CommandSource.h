#pragma once

#include "TickCommand.h"

class CGameWorld;

// Something that plays without the keyboard and mouse: asked once per tick,
// before the tick is applied, to add its keys and events to the command.
class CommandSource
{
public:
    virtual ~CommandSource() = default;
    // The world is only read.
    virtual void AddInput(CGameWorld& world, TickCommand& command) = 0;
};
