// One world tick in Flying, both heroes standing on platforms and a banana
// kept flying high above the level, on the headless device (recording off):
// time per tick and heap allocations per tick, counted by a replaced global
// operator new.
#include "AllocationCounter.h"
#include "CGameWorld.h"
#include "GameConstants.h"
#include "RecordingSoundSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{

void StandOn(CHero& hero, float x, float y)
{
    HZR_Transform t = hero.GetTransform();
    t.SetTranslation(x, y, 0.0f);
    hero.SetTransform(t);
}

void BM_WorldUpdateFlying(benchmark::State& state)
{
    {
        CGameWorld world(std::make_unique<RecordingSoundSystem>());
        // On the upper outer platforms (tops at 18).
        StandOn(*world.hero1, -117.5f, 30.0f);
        StandOn(*world.hero2, 117.5f, 30.0f);
        world.state = GameState::TurnStart;
        for (int i = 0; i < 40; ++i)
        {
            world.Update(kTickMilliseconds);
        }
        if (!world.hero1->onGround || !world.hero2->onGround)
            state.SkipWithError("the heroes did not land");

        world.banana = std::make_unique<CBanana>(0.0f, 500.0f, 0.0f);
        world.banana->bunchSize = 1;
        world.banana->SetVelocity(0.0f, 50.0f, 0.0f);
        world.state = GameState::Flying;

        const long long before = AllocationCount();
        for (auto _ : state)
        {
            // Back to the start and up again once it is falling at 50, near
            // where it began: it never comes near the level.
            if (world.banana->GetVelocity().y < -50.0f)
            {
                HZR_Transform t = world.banana->GetTransform();
                t.SetTranslation(0.0f, 0.0f, 0.0f);
                world.banana->SetTransform(t);
                world.banana->SetVelocity(0.0f, 50.0f, 0.0f);
            }
            world.Update(kTickMilliseconds);
        }
        const long long count = AllocationCount() - before;
        state.counters["allocs_per_tick"] =
            benchmark::Counter(static_cast<double>(count) / static_cast<double>(state.iterations()));
        if (world.state != GameState::Flying || !world.banana)
            state.SkipWithError("the banana left the flight");
    }
}

} // namespace

BENCHMARK(BM_WorldUpdateFlying)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
