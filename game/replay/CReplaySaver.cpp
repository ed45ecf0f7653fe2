#include "CReplaySaver.h"

#include <memory>
#include <utility>

CReplaySaver::CReplaySaver(CReplayArchive archive) : archive(std::move(archive)) {}

CReplaySaver::~CReplaySaver()
{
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
            const bool newReason = !saved && pathOrError != lastFailure;
            lastFailure = saved ? std::string() : pathOrError;
            if (done)
                done(saved, pathOrError, newReason);
        });
}
