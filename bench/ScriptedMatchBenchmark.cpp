// Whole matches played headless by the scripted player through the command
// applier, on 25 ms ticks: time per tick (so how many times faster than real
// time a match re-simulates) and heap allocations per tick.
#include "AllocationCounter.h"
#include "GameConstants.h"
#include "HeadlessMatch.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_ScriptedMatchTick(benchmark::State& state)
{
    HeadlessMatch match;
    // Past the first texts and sounds, whose records grow once.
    for (int i = 0; i < 2000; ++i)
        match.Tick();
    const long long before = AllocationCount();
    for (auto _ : state)
        match.Tick();
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                           static_cast<double>(state.iterations()));
    state.counters["matches"] = match.player.Matches();
    state.counters["real_time_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kTickMilliseconds / 1000.0, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ScriptedMatchTick)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
