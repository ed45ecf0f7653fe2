// Replays: recording a match tick by tick (heap allocations per recorded
// tick), and re-simulating a recorded match headless as `jaxo --verify`
// does (how many times faster than real time).
#include "AllocationCounter.h"
#include "CMatchRecorder.h"
#include "CReplayVerifier.h"
#include "HeadlessMatch.h"
#include "ReplayFile.h"
#include "WallClock.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

struct Recorded
{
    std::vector<MatchRecord> matches;
    // Allocations inside the recorder on ticks that did not end a match.
    long long tickAllocations = 0;
    long long recordedTicks = 0;
};

// Whole matches of the scripted player, each a winner's.
Recorded RecordMatches(int count)
{
    Recorded recorded;
    HeadlessMatch match;
    CMatchRecorder recorder(match.World(), match.Input(), WallClockSeconds);
    recorder.SetFinished([&](const MatchRecord& r) { recorded.matches.push_back(r); });
    for (int i = 0; i < 1000000 && static_cast<int>(recorded.matches.size()) < count; ++i)
    {
        match.Tick();
        const bool wasRecording = recorder.Recording();
        const long long before = AllocationCount();
        recorder.AfterTick();
        if (wasRecording && recorder.Recording())
        {
            recorded.tickAllocations += AllocationCount() - before;
            ++recorded.recordedTicks;
        }
    }
    return recorded;
}

void BM_RecordMatches(benchmark::State& state)
{
    Recorded recorded;
    for (auto _ : state)
        recorded = RecordMatches(3);
    state.counters["allocs_per_recorded_tick"] =
        static_cast<double>(recorded.tickAllocations) / static_cast<double>(recorded.recordedTicks);
    state.counters["ticks_per_match"] =
        static_cast<double>(recorded.recordedTicks) / static_cast<double>(recorded.matches.size());
    state.counters["file_bytes"] = static_cast<double>(ReplayFile::Encode(recorded.matches.at(0)).size());
}

void BM_ResimulateMatch(benchmark::State& state)
{
    const MatchRecord record = RecordMatches(1).matches.at(0);
    std::int64_t recordedMs = 0;
    bool matches = true;
    for (auto _ : state)
    {
        const CReplayVerifier::Result result = CReplayVerifier::Run(record);
        matches = matches && result.matches;
        recordedMs = result.milliseconds;
    }
    if (!matches)
        state.SkipWithError("a re-simulation did not match");
    state.counters["real_time_factor"] = benchmark::Counter(static_cast<double>(recordedMs) / 1000.0,
                                                            benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ticks"] = record.ticks;
}

} // namespace

BENCHMARK(BM_RecordMatches)->Iterations(1);
BENCHMARK(BM_ResimulateMatch)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
