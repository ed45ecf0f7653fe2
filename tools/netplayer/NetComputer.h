#pragma once

#include "CComputerPlayer.h"
#include "CommandSource.h"
#include "GameState.h"

// The computer playing one machine's side of a network match; player 1's
// also presses Start once, as the host's player would.
class NetComputer : public CommandSource
{
public:
    NetComputer(int player, ComputerLevel level, std::uint64_t seed)
        : computer(player, level, seed), player(player)
    {
    }
    void AddInput(CGameWorld& world, TickCommand& command) override;

private:
    CComputerPlayer computer;
    int player;
    bool pressedStart = false;
};
