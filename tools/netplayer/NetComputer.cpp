/*
 * Gives a tick either the one start command or the computer's input.
 */
#include "NetComputer.h"

#include "CGameWorld.h"

void NetComputer::AddInput(CGameWorld& world, TickCommand& command)
{
    // pressedStart is never cleared, so a later Idle sends no second start.
    if (player == 1 && !pressedStart && world.state == GameState::Idle)
    {
        command.Add({CommandType::StartReset});
        pressedStart = true;
        return;
    }
    computer.AddInput(world, command);
}
