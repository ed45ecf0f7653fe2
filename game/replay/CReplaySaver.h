#pragma once

#include "CReplayArchive.h"
#include "MatchRecord.h"
#include "WorkerThread.h"

#include <functional>
#include <string>

// Saves replays on a thread of its own, in the order given: writing and
// flushing a file may take long on a slow disk, and the game's tick never
// waits for it.
class CReplaySaver
{
public:
    // Told on the saving thread: whether it saved, the path or the reason,
    // and whether a failure's reason differs from the last failure's (the
    // same one again need not be told twice).
    using Done = std::function<void(bool saved, const std::string& pathOrError, bool newReason)>;

    explicit CReplaySaver(CReplayArchive archive);
    // Finishes every save queued.
    ~CReplaySaver();

    CReplaySaver(const CReplaySaver&) = delete;
    CReplaySaver& operator=(const CReplaySaver&) = delete;

    void SaveAutomatic(MatchRecord record, Done done = {});
    void SaveKept(MatchRecord record, Done done = {});
    // Until every save queued so far is done.
    void Flush() { worker.Flush(); }

private:
    void Post(MatchRecord record, bool kept, Done done);

    CReplayArchive archive;
    // Only the saving thread reads and writes it.
    std::string lastFailure;
    // Last: its thread ends (finishing the saves) before the rest goes.
    WorkerThread worker;
};
