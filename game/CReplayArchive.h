#pragma once

#include "MatchRecord.h"

#include <string>

// The folder of replay files: every finished match saved by itself under
// the date and time it started, the newest ones kept; matches saved on
// demand are never removed.
class CReplayArchive
{
public:
    static constexpr int kKeptAutomatic = 20;

    // $XDG_DATA_HOME/jaxo/replays, else ~/.local/share/jaxo/replays; empty
    // when neither variable names a folder.
    static std::string DefaultFolder();

    explicit CReplayArchive(std::string folder, int keep = kKeptAutomatic);

    // Saves the match and removes the oldest automatic saves beyond the
    // newest `keep`. The file's path, or false and the reason.
    bool SaveAutomatic(const MatchRecord& record, std::string& pathOrError);
    // Saves the match under a name the pruning leaves alone.
    bool SaveKept(const MatchRecord& record, std::string& pathOrError);

private:
    bool Save(const MatchRecord& record, const char* suffix, std::string& pathOrError);
    void Prune();

    std::string folder;
    int keep;
};
