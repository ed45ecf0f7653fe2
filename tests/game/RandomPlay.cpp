/*
 * Makes the command for one tick from a single generator: a new plan now and then while no match
 * runs, the scripted player's input, then random keys and events over it. The draws come in a
 * fixed order, so adding or moving one changes the rest of a seed's play.
 */
#include "RandomPlay.h"

#include "CGameWorld.h"

TickCommand RandomPlay::Next(CGameWorld& world, int& ms)
{
    if (!world.MatchRunning() && Chance(50))
    {
        const auto aim = static_cast<CScriptedPlayer::Aim>(random() % 3);
        player.SetPlan({.startDelay = static_cast<int>(random() % 5),
                        .towardsMiddle = Chance(2),
                        .walkTicks = 1 + static_cast<int>(random() % 40),
                        .jumpAt = static_cast<int>(random() % 30) - 10,
                        .bunch = 1 + static_cast<int>(random() % 3),
                        .aim = aim,
                        .minPower = 1.0f + static_cast<float>(random() % 90) / 10.0f,
                        .aimMoves = static_cast<int>(random() % 4),
                        .playsMatches = true});
    }
    TickCommand command;
    player.AddInput(world, command);
    if (Chance(6))
        command.keys = static_cast<std::uint8_t>(random() & 0x1f);
    if (Chance(40))
    {
        auto type = static_cast<CommandType>(1 + random() % static_cast<int>(kLastCommandType));
        if (type == CommandType::StartReset && !Chance(20))
            type = CommandType::Pause;
        // The cast to int comes before the subtraction, as the generator's numbers are unsigned; x
        // runs from -140.0 to 139.9, y from -50.0 to 59.9.
        const float x = static_cast<float>(static_cast<int>(random() % 2800) - 1400) / 10.0f;
        const float y = static_cast<float>(static_cast<int>(random() % 1100) - 500) / 10.0f;
        command.Add({type, x, y});
    }
    ms = static_cast<int>(random() % 101);
    command.milliseconds = ms;
    return command;
}
