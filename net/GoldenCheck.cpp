/*
 * Drives a scripted player through a private world and folds that world into one hash after each
 * tick, so a difference that later evens out still shows. The command gets its length after the
 * player's input and before it is applied.
 */
#include "GoldenCheck.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CScriptedPlayer.h"
#include "SilentSoundSystem.h"
#include "StateHash.h"

#include <iterator>
#include <memory>

namespace
{
// Irregular tick lengths, so time steps count too.
constexpr int kTickLengths[] = {25, 25, 16, 33, 25, 50, 24, 26, 40, 10, 25, 1};
// The 12 lengths sum to 300 ms and repeat 100 times, so the run covers 30 seconds of game time.
constexpr int kTicks = 1200;
} // namespace

std::uint64_t GoldenHash()
{
    StateHash hash;
    {
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        CScriptedPlayer::Plan plan;
        plan.towardsMiddle = true;
        plan.walkTicks = 12;
        plan.jumpAt = 4;
        plan.bunch = 2;
        plan.aim = CScriptedPlayer::Aim::Opponent;
        plan.aimMoves = 3;
        plan.playsMatches = true;
        CScriptedPlayer player(plan);
        for (int i = 0; i < kTicks; ++i)
        {
            TickCommand command;
            player.AddInput(world, command);
            command.milliseconds = kTickLengths[i % std::size(kTickLengths)];
            input.ApplyTick(command);
            hash.World(world);
        }
    }
    return hash.value;
}
