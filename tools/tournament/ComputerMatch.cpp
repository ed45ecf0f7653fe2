/*
 * Plays one match between two computer players tick by tick, with no window and a silent sound
 * system, and gathers the counts and timings. In each tick both players add their input to one
 * TickCommand, CGameInput applies it to the world, and what changed is read back from the world.
 * The world and its input exist only while Play runs; the players and the tick length generator
 * last as long as the match object.
 */
#include "ComputerMatch.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "GameConstants.h"
#include "SilentSoundSystem.h"

#include <ctime>

namespace
{
// The machine is shared: the processor time this thread used is what the
// computer's work costs.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

// Seeds 2n+1 and 2n+2 give each player a stream of its own, shared with no neighbouring match:
// seed 5 gives 11 and 12, seed 6 gives 13 and 14.
ComputerMatch::ComputerMatch(ComputerLevel one, ComputerLevel two, std::uint64_t seed, bool randomTicks,
                             const MatchChoices& choices, bool twoFirst)
    : players{CComputerPlayer(1, one, seed * 2 + 1), CComputerPlayer(2, two, seed * 2 + 2)},
      tickLengths(seed), randomTicks(randomTicks), choices(choices), twoFirst(twoFirst)
{
}

ComputerMatch::~ComputerMatch() = default;

ComputerMatch::Result ComputerMatch::Play(int maxTicks)
{
    world = std::make_unique<CGameWorld>(std::make_unique<SilentSoundSystem>());
    input = std::make_unique<CGameInput>(*world);
    world->Choose(choices);
    world->Reset();
    // Comes after Reset, so nothing Reset does to the turn can undo the choice.
    world->playerOneTurn = !twoFirst;

    Result result;
    input->ApplyEvent({CommandType::StartReset});
    double turnSeconds = 0.0;
    int turnTicks = 0;
    bool wasPlayerOne = world->playerOneTurn;
    int health[2] = {world->hero1->health, world->hero2->health};
    // The aim marker as seen after each tick: since when, and its last move.
    int shownAt = -1;
    int movedAt = -1;
    Vec3 markerAt;
    for (; result.ticks < maxTicks && world->state != GameState::GameOver; ++result.ticks)
    {
        const bool playerOne = world->playerOneTurn;
        CComputerPlayer& active = players[playerOne ? 0 : 1];
        // Taken before AddInput: a higher count afterwards means the throw was released in this
        // very tick.
        const int throws = active.Throws();
        TickCommand command;
        const double begin = CpuSeconds();
        for (CComputerPlayer& player : players)
            player.AddInput(*world, command);
        turnSeconds += CpuSeconds() - begin;
        turnTicks = std::max(turnTicks, active.TurnTicks());
        const int thrower = playerOne ? 0 : 1;
        if (active.Throws() > throws)
        {
            ++result.throws[thrower];
            // Read before ApplyTick moves the world on, so this is the bunch as it was at the
            // release.
            result.bananasThrown[thrower] += world->banana ? world->banana->bunchSize : 0;
            if (shownAt >= 0)
                result.aimMoveTicks.push_back(movedAt - shownAt);
        }

        command.milliseconds = randomTicks ? tickLengths.Between(5, 90) : kTickMilliseconds;
        input->ApplyTick(command);

        // A marker first seen after tick 40 and last moved in tick 75 gives 35 for the throw.
        // Hiding the marker ends the span, and its next appearance starts a new one.
        const Vec3 marker = world->aimMarker.GetCenter();
        if (!world->aimMarker.IsVisible())
            shownAt = -1;
        else if (shownAt < 0)
            shownAt = movedAt = result.ticks;
        else if (!(marker == markerAt))
            movedAt = result.ticks;
        markerAt = marker;

        const int victim = 1 - thrower;
        const int victimHealth = victim == 0 ? world->hero1->health : world->hero2->health;
        // A hit is a fall in the opponent's health since the end of the last tick, credited to
        // whoever had the turn when this tick began.
        if (victimHealth < health[victim])
        {
            ++result.hits[thrower];
            if (result.throws[thrower] == 1)
                result.firstHit[thrower] = true;
        }
        health[0] = world->hero1->health;
        health[1] = world->hero2->health;
        // The end of the game closes the last turn too, as no change of player follows it.
        if (world->playerOneTurn != wasPlayerOne || world->state == GameState::GameOver)
        {
            result.turnSeconds.push_back(turnSeconds);
            result.turnTicks.push_back(turnTicks);
            turnSeconds = 0.0;
            turnTicks = 0;
            wasPlayerOne = world->playerOneTurn;
        }
    }
    result.over = world->state == GameState::GameOver;
    if (result.over)
        result.winner = world->Winner();
    // The input was built on the world, so it goes first.
    input.reset();
    world.reset();
    return result;
}
