// Whole matches played headless by the scripted player through the command
// applier, on 25 ms ticks: time per tick (so how many times faster than real
// time a match re-simulates) and heap allocations per tick.
#include "AllocationCounter.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "CScriptedPlayer.h"
#include "GameConstants.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "RecordingSoundSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{

std::int32_t now = 0;

void BM_ScriptedMatchTick(benchmark::State& state)
{
    now = 0;
    HZR_Timer::SetClockSource([] { return now; });
    auto& graphics = HZRD3D_GraphicsSystem::GetInstance();
    graphics.CreateHeadlessContext()->SetRecording(false);
    {
        CGameWorld world(std::make_unique<RecordingSoundSystem>());
        CGameInput input(world);
        CScriptedPlayer player({.towardsMiddle = true,
                                .walkTicks = 30,
                                .jumpAt = 10,
                                .bunch = 3,
                                .aim = CScriptedPlayer::Aim::Opponent,
                                .minPower = 9.0f,
                                .playsMatches = true});
        const auto tick = [&]
        {
            TickCommand command;
            player.AddInput(world, command);
            now += kTickMilliseconds;
            input.ApplyTick(command);
        };
        // Past the first texts and sounds, whose records grow once.
        for (int i = 0; i < 2000; ++i)
            tick();
        const long long before = AllocationCount();
        for (auto _ : state)
            tick();
        state.counters["allocs_per_tick"] = benchmark::Counter(
            static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
        state.counters["matches"] = player.Matches();
        state.counters["real_time_factor"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kTickMilliseconds / 1000.0,
                               benchmark::Counter::kIsRate);
    }
    graphics.ReleaseContext();
    HZR_Timer::SetClockSource({});
}

} // namespace

BENCHMARK(BM_ScriptedMatchTick)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
