// The computer's own work for one turn (planning, aiming and steering), in
// Expert-against-Expert matches on 25 ms ticks: each iteration is one turn, timed
// by hand over the computer players' calls only.
#include "CComputerPlayer.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "GameConstants.h"
#include "SilentSoundSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace
{

// The world and both players live through all iterations, so each turn carries on from the state
// the last one left.
void BM_ComputerTurn(benchmark::State& state)
{
    {
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        CComputerPlayer one(1, ComputerLevel::Expert, 11);
        CComputerPlayer two(2, ComputerLevel::Expert, 12);
        for (auto _ : state)
        {
            if (!world.MatchRunning() || world.state == GameState::GameOver)
            {
                if (world.state == GameState::GameOver)
                    input.ApplyEvent({CommandType::StartReset});
                input.ApplyEvent({CommandType::StartReset});
            }
            const bool playerOne = world.playerOneTurn;
            std::chrono::duration<double> spent{0.0};
            // A turn ends when playerOneTurn flips or the game is over. The cap of 4000 ticks, 100
            // seconds of play at 25 ms, keeps a turn that never ends from hanging the benchmark.
            for (int i = 0;
                 i < 4000 && world.playerOneTurn == playerOne && world.state != GameState::GameOver; ++i)
            {
                TickCommand command;
                const auto begin = std::chrono::steady_clock::now();
                // Both players are asked on every tick, so the time includes the call for the one
                // whose turn it is not. ApplyTick stays outside the two clock readings.
                one.AddInput(world, command);
                two.AddInput(world, command);
                spent += std::chrono::steady_clock::now() - begin;
                input.ApplyTick(command);
            }
            state.SetIterationTime(spent.count());
        }
        state.counters["throws"] = one.Throws() + two.Throws();
    }
}

} // namespace

// Manual time reports what SetIterationTime was given, not the loop's own duration.
BENCHMARK(BM_ComputerTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5);

BENCHMARK_MAIN();
