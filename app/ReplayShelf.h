#pragma once

#include "MatchRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The replay folder as the Replays list shows it: each replay file read
// whole and checked, newest first. A file that cannot be watched (damaged,
// from another program, from a newer game) is listed with the reason; files
// of other names (temporary ones, anything else) are left out.
class ReplayShelf
{
public:
    // The newest by file time are read; a folder holds about twenty.
    static constexpr std::size_t kMostListed = 300;

    struct Entry
    {
        std::string path;
        // The match's start, else the file's time (seconds since 1970).
        std::int64_t time = 0;
        // Saved on demand (or kept from the list): never pruned.
        bool kept = false;
        // Why it cannot be watched; empty when it can.
        std::string problem;
        MatchRecord record;
    };

    static std::vector<Entry> Scan(const std::string& folder);
    // Removes the entry's file; false with the reason.
    static bool Delete(const Entry& entry, std::string& error);
    // Gives the entry's file a kept name, its bytes as they are (an older
    // format stays as it was recorded); its new path, or false and the reason.
    static bool Keep(const Entry& entry, std::string& pathOrError);
    // A replay file's bytes (a pasted code's), kept under a name made from
    // them, so the same match pasted twice is one file; its path, or false
    // and the reason.
    static bool AddPasted(const std::string& folder, const std::vector<std::uint8_t>& file,
                          std::string& pathOrError);
};
