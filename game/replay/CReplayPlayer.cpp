/*
 * Feeds a record's decoded ticks to the input one at a time, holding one tick read ahead so its
 * length is known before it is played. Begin comes before the first Step, since the constructor
 * reads a tick but leaves the world alone.
 */
#include "CReplayPlayer.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "ReplayFile.h"
#include "StateHash.h"

CReplayPlayer::CReplayPlayer(CGameWorld& world, CGameInput& input, const MatchRecord& record)
    : world(world), input(input), record(record),
      reader(record.stream.data(), record.stream.size(), record.ticks,
             ReplayFile::LongestTick(record.formatVersion))
{
    ReadNext();
}

bool CReplayPlayer::Begin()
{
    return record.start.ApplyTo(world, input);
}

void CReplayPlayer::ReadNext()
{
    if (!reader.Next(nextMs, next))
        nextMs = 0;
}

bool CReplayPlayer::Step()
{
    if (Finished())
        return false;
    playedMs += nextMs;
    next.milliseconds = nextMs;
    input.ApplyTick(next);
    ++played;
    ReadNext();
    return true;
}

bool CReplayPlayer::Matches() const
{
    StateHash hash;
    hash.World(world);
    return hash.value == record.finalHash;
}
