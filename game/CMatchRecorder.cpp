/*
 * Records a match as the state before its Start plus a stream of ticks. AfterTick has to run once
 * after each game tick, with the input still holding that tick's events. While idle it refreshes
 * `start` every tick, so the snapshot in hand when a Start arrives predates that tick. Ticks are
 * then appended until a reset or the end of the game turns them into a MatchRecord for the
 * callback and CurrentOrLast, or the tick limit drops them.
 */
#include "CMatchRecorder.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "ReplayFile.h"
#include "StateHash.h"

#include <chrono>

CMatchRecorder::CMatchRecorder(CGameWorld& world, CGameInput& input)
    : world(world), input(input), start(MatchStart::Capture(world, input)), wasRunning(world.MatchRunning())
{
}

void CMatchRecorder::AfterTick()
{
    const TickCommand& tick = input.LastTick();
    int startResets = 0;
    for (int i = 0; i < tick.eventCount; ++i)
    {
        if (tick.events[i].type == CommandType::StartReset)
            ++startResets;
        else if (tick.events[i].type == CommandType::GameMode)
        {
            const float mode = tick.events[i].x;
            // The cast truncates, so 2.7 gives mode 2. Negative, NaN and over-limit values become
            // 0 first, because casting a float that does not fit the integer type is undefined.
            gameMode = mode >= 0.0f && mode <= ReplayFile::kMaxGameMode ? static_cast<std::uint8_t>(mode) : 0;
        }
    }
    const bool running = world.MatchRunning();
    // This tick's Start began the recording; a Reset in it and a Start
    // again are part of the same recorded ticks.
    const bool begins = !recording && !wasRunning && startResets > 0 && running;
    if (begins)
        Begin();
    if (recording)
    {
        stream.Append(world.timer.LastMilliseconds(), tick);
        if (startResets > 0 && !begins)
        {
            Finish(MatchEnd::Reset);
            // The next match began in the same tick, from a state no
            // snapshot holds.
            if (running)
                ++skipped;
        }
        else if (world.state == GameState::GameOver)
            Finish(MatchEnd::GameOver);
        else if (stream.Ticks() >= ReplayFile::kMaxTicks)
        {
            // No record is made, and `last` keeps the match before. While this match goes on
            // running, wasRunning blocks `begins`, so the recording cannot pick up again halfway.
            recording = false;
            ++skipped;
        }
    }
    // Between ticks, before the next one's events: where a match that
    // starts next tick begins.
    if (!recording)
        start = MatchStart::Capture(world, input);
    wasRunning = running;
}

void CMatchRecorder::Begin()
{
    recording = true;
    stream.Clear();
    matchMode = gameMode;
    startTime = startTimeSource ? startTimeSource()
                                : std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
}

MatchRecord CMatchRecorder::Make(MatchEnd end) const
{
    MatchRecord record;
    record.gameMode = matchMode;
    record.end = end;
    record.startTime = startTime;
    record.start = start;
    record.ticks = stream.Ticks();
    record.stream = stream.Bytes();
    // The hash is of the world as it stands now, so it fits the stream only if no tick has run
    // since the last Append.
    StateHash hash;
    hash.World(world);
    record.finalHash = hash.value;
    return record;
}

void CMatchRecorder::Finish(MatchEnd end)
{
    recording = false;
    last = Make(end);
    hasLast = true;
    if (finished)
        finished(last);
}

bool CMatchRecorder::CurrentOrLast(MatchRecord& record) const
{
    if (recording && stream.Ticks() > 0)
    {
        record = Make(MatchEnd::InProgress);
        return true;
    }
    if (!hasLast)
        return false;
    record = last;
    return true;
}
