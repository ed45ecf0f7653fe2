#include "CMatchRecorder.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "GameConstants.h"
#include "MatchJournal.h"
#include "ReplayFile.h"
#include "StateHash.h"

#include <algorithm>

namespace
{
// Room in a file for the header, the start state and the turns' hashes
// around the tick stream.
constexpr std::size_t kStreamRoom = ReplayFile::kMaxFileBytes - (std::size_t{1} << 20);
// More turns than a match has; a longer one grows the list now and then.
constexpr std::size_t kTurnsReserved = 256;
// A journal entry for about every second of play: what a game that dies loses.
constexpr std::uint32_t kJournalTicks = 1000 / kTickMilliseconds;
} // namespace

CMatchRecorder::CMatchRecorder(CGameWorld& world, CGameInput& input, StartTimeSource startTimes)
    : world(world), input(input), start(MatchStart::Capture(world, input)),
      startTimeSource(std::move(startTimes)), wasRunning(world.MatchRunning())
{
    turnHashes.reserve(kTurnsReserved);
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
            gameMode = ReplayFile::ModeOf(tick.events[i].x);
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
        Record(tick, begins);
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
        else if (stream.Ticks() >= ReplayFile::kMaxTicks || stream.Size() > kStreamRoom ||
                 playMilliseconds > ReplayFile::kMaxPlayMilliseconds - kMaxTickMilliseconds)
        {
            recording = false;
            ++skipped;
            Journal(JournalStep::End);
        }
        else if (stream.Ticks() - journaledTicks >= kJournalTicks)
            Journal(JournalStep::Entry);
    }
    // Between ticks, before the next one's events: where a match that
    // starts next tick begins.
    if (!recording)
        start.Take(world, input);
    wasRunning = running;
}

void CMatchRecorder::RetakeStart()
{
    if (!recording)
        start.Take(world, input);
}

void CMatchRecorder::Begin()
{
    recording = true;
    stream.Clear();
    turnHashes.clear();
    playMilliseconds = 0;
    playerOneTurn = start.PlayerOneTurn();
    thrown = false;
    matchMode = gameMode;
    matchComputerLevel = computerLevel;
    matchComputerSeed = computerSeed;
    startTime = startTimeSource ? startTimeSource() : 0;
    Journal(JournalStep::Begin);
}

void CMatchRecorder::Journal(JournalStep step)
{
    if (!journal)
        return;
    std::vector<std::uint8_t> bytes;
    if (step == JournalStep::Begin)
    {
        journaledBytes = 0;
        journaledTurns = 0;
        journaledTicks = 0;
        bytes = MatchJournal::Header(Make(MatchEnd::InProgress));
    }
    else if (step == JournalStep::Entry)
    {
        std::vector<std::uint8_t> written;
        std::vector<std::uint8_t> run;
        stream.Since(journaledBytes, written, run);
        const std::vector<TurnHash> turns(turnHashes.begin() + static_cast<std::ptrdiff_t>(journaledTurns),
                                          turnHashes.end());
        bytes = MatchJournal::Entry(stream.Ticks(), playMilliseconds, lastHash, written, run, turns);
        journaledBytes = stream.Size();
        journaledTurns = turnHashes.size();
        journaledTicks = stream.Ticks();
    }
    journal(step, std::move(bytes));
}

void CMatchRecorder::Record(const TickCommand& tick, bool begins)
{
    // A longer tick plays as the longest does (the world caps it).
    const std::int32_t ms = std::clamp(tick.milliseconds, 0, kMaxTickMilliseconds);
    if (begins && tick.eventCount < kMaxTickEvents)
    {
        // The mode goes first: it acts on nothing in the world, and tells
        // a reader which mode the match was played in.
        TickCommand first = tick;
        std::copy_backward(tick.events, tick.events + tick.eventCount, first.events + tick.eventCount + 1);
        first.events[0] = {CommandType::GameMode, static_cast<float>(matchMode), 0.0f};
        ++first.eventCount;
        stream.Append(ms, first);
    }
    else
        stream.Append(ms, tick);
    playMilliseconds += ms;
    StateHash hash;
    hash.World(world);
    lastHash = hash.value;
    thrown = thrown || world.throwing || world.state == GameState::Flying;
    if (world.playerOneTurn != playerOneTurn)
    {
        playerOneTurn = world.playerOneTurn;
        turnHashes.push_back({stream.Ticks(), lastHash});
    }
}

void CMatchRecorder::Quit()
{
    if (recording && stream.Ticks() > 0)
        Finish(MatchEnd::Quit);
}

MatchRecord CMatchRecorder::Make(MatchEnd end) const
{
    MatchRecord record;
    record.gameMode = matchMode;
    record.end = end;
    record.startTime = startTime;
    record.start = start;
    record.formatVersion = ReplayFile::kVersion;
    record.ticks = stream.Ticks();
    record.playMilliseconds = playMilliseconds;
    record.stream = stream.Bytes();
    record.turnHashes = turnHashes;
    // As the last tick left it: what came since (a pause for the quit
    // question) is in no recorded tick.
    record.finalHash = lastHash;
    record.computerLevel = matchComputerLevel;
    record.computerSeed = matchComputerSeed;
    return record;
}

void CMatchRecorder::Finish(MatchEnd end)
{
    recording = false;
    if (end == MatchEnd::Reset && !thrown)
    {
        ++dropped;
        Journal(JournalStep::End);
        return;
    }
    last = Make(end);
    hasLast = true;
    if (finished)
        finished(last);
    Journal(JournalStep::End);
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
