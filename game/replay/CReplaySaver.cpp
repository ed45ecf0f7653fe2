/*
 * Turns each call into a job for one worker thread, which does the file work and owns the failure
 * state, so that state needs no lock. Jobs run in the order posted, and the journal leans on this:
 * a match's save must have set its outcome before the End job decides what becomes of the journal.
 */
#include "CReplaySaver.h"

#include <filesystem>
#include <memory>
#include <utility>

CReplaySaver::CReplaySaver(CReplayArchive archive) : archive(std::move(archive)) {}

CReplaySaver::~CReplaySaver()
{
    // The queued jobs use this object's members through the captured pointer, so they run out
    // while those still exist.
    worker.Flush();
}

void CReplaySaver::SaveAutomatic(MatchRecord record, Done done)
{
    Post(std::move(record), false, std::move(done));
}

void CReplaySaver::SaveKept(MatchRecord record, Done done)
{
    Post(std::move(record), true, std::move(done));
}

void CReplaySaver::Post(MatchRecord record, bool kept, Done done)
{
    // std::function needs a copyable job: the record travels by pointer.
    auto held = std::make_shared<MatchRecord>(std::move(record));
    worker.Post(
        [this, held, kept, done = std::move(done)]
        {
            std::string pathOrError;
            const bool saved =
                kept ? archive.SaveKept(*held, pathOrError) : archive.SaveAutomatic(*held, pathOrError);
            // Compared before lastFailure is overwritten. A success empties it, so the same reason
            // counts as new again after a save that worked.
            const bool newReason = !saved && pathOrError != lastFailure;
            lastFailure = saved ? std::string() : pathOrError;
            // Stays set until the next Begin, so a later success cannot hide an automatic save
            // that failed. A failed kept save does not count.
            journalSaveFailed = journalSaveFailed || (!saved && !kept);
            if (done)
                done(saved, pathOrError, newReason);
        });
}

void CReplaySaver::Journal(CMatchRecorder::JournalStep step, std::vector<std::uint8_t> bytes)
{
    auto held = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    worker.Post(
        [this, step, held]
        {
            std::string error;
            bool written = true;
            switch (step)
            {
            case CMatchRecorder::JournalStep::Begin:
            {
                journalSaveFailed = false;
                std::error_code made;
                if (!archive.Folder().empty())
                    std::filesystem::create_directories(archive.Folder(), made);
                written = !archive.Folder().empty() && journal.Open(archive.Folder(), *held, error);
                if (archive.Folder().empty())
                    error = "no folder for replays";
                break;
            }
            case CMatchRecorder::JournalStep::Entry:
                // When Open failed there is no open journal, and entries pass as written: that one
                // failure is not told again for each entry.
                written = !journal.IsOpen() || journal.Append(*held, error);
                break;
            case CMatchRecorder::JournalStep::End:
                journal.Close(!journalSaveFailed);
                break;
            }
            // A success does not clear lastJournalFailure, so a reason repeated in the next match
            // stays untold.
            if (!written && error != lastJournalFailure && journalFailed)
                journalFailed(error);
            if (!written)
                lastJournalFailure = error;
        });
}

void CReplaySaver::RecoverJournals(std::function<void(const std::vector<MatchJournal::Recovered>&)> done)
{
    worker.Post(
        [this, done = std::move(done)]
        {
            if (archive.Folder().empty())
                return;
            // Calls the archive directly, being on the saving thread already; lastFailure and
            // journalSaveFailed are left as they were.
            const std::vector<MatchJournal::Recovered> recovered = MatchJournal::RecoverAll(
                archive.Folder(), [this](const MatchRecord& record, std::string& pathOrError)
                { return archive.SaveAutomatic(record, pathOrError); });
            if (!recovered.empty() && done)
                done(recovered);
        });
}
