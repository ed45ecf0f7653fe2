#pragma once

#include "MatchRecord.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

// The folder of replay files: every finished match saved by itself under
// the date and time it started and a random tag (so two games sharing the
// folder never write one name), the newest ones kept by the start time in
// their headers (file times can be anything); matches saved on demand are
// never removed, nor is any file written in the last minute, nor one this
// archive saved (a clock set back must not turn against the matches of this
// run). A start time the clock has not reached counts as the oldest.
class CReplayArchive
{
public:
    static constexpr int kKeptAutomatic = 20;
    static constexpr const char* kExtension = ".jaxo-replay";
    // In the names of the matches saved on demand, which pruning leaves alone.
    static constexpr const char* kKeptMark = "-kept";
    // A file this young may be another game's that is still to be counted.
    static constexpr int kYoungSeconds = 60;

    // $XDG_DATA_HOME/jaxo/replays, else ~/.local/share/jaxo/replays; empty
    // when neither variable names a folder.
    static std::string DefaultFolder();

    // Seconds since 1970 now: the game reads no clock, so the shell hands one
    // in (files younger than a minute are never pruned).
    using Clock = std::function<std::int64_t()>;

    // Cleans the temporary files a crashed writer left.
    CReplayArchive(std::string folder, Clock now, int keep = kKeptAutomatic);

    // Saves the match and removes the oldest automatic saves beyond the
    // newest `keep`. The file's path, or false and the reason. Safe to call
    // from any one thread at a time.
    bool SaveAutomatic(const MatchRecord& record, std::string& pathOrError);
    // Saves the match under a name the pruning leaves alone.
    bool SaveKept(const MatchRecord& record, std::string& pathOrError);
    const std::string& Folder() const { return folder; }

private:
    bool Save(const MatchRecord& record, const char* suffix, std::string& pathOrError);
    void Prune();

    std::string folder;
    Clock now;
    int keep;
    // The names this archive saved: never pruned by it.
    std::set<std::string> savedHere;
};
