#pragma once

#include "CMatchRecorder.h"
#include "CReplayArchive.h"
#include "MatchJournal.h"
#include "MatchRecord.h"
#include "WorkerThread.h"

#include <functional>
#include <string>
#include <vector>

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

    // The recorder's journal steps, kept in a journal file beside the
    // replays. At the end the journal is removed, unless the match's replay
    // could not be saved (the next start then keeps it from the journal).
    // A journal that cannot be written is told once for each new reason.
    void Journal(CMatchRecorder::JournalStep step, std::vector<std::uint8_t> bytes);
    void SetJournalFailed(std::function<void(const std::string&)> told) { journalFailed = std::move(told); }
    // The journals dead games left, each made a replay ended Interrupted;
    // told on the saving thread, once, with what became of each.
    void RecoverJournals(std::function<void(const std::vector<MatchJournal::Recovered>&)> done);
    // Until every save queued so far is done.
    void Flush() { worker.Flush(); }

private:
    void Post(MatchRecord record, bool kept, Done done);

    CReplayArchive archive;
    // Only the saving thread reads and writes these.
    std::string lastFailure;
    MatchJournal::File journal;
    bool journalSaveFailed = false;
    std::string lastJournalFailure;
    std::function<void(const std::string&)> journalFailed;
    // Last: its thread ends (finishing the saves) before the rest goes.
    WorkerThread worker;
};
