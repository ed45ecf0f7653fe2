#pragma once

#include "MatchRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The match under way, kept on disk as it is played so a game that dies
// (killed, a power cut) loses at most its last second or so. A journal is a
// header (the match's mode, start time, start state and computer) and then
// entries appended about once a second: the tick stream's new bytes, the run
// of ticks still under way, the turns ended since, the tick count, play time
// and world hash so far. Each part is framed by its length and a checksum,
// so a part cut off by the death is left out and the rest still counts.
//
// The file is named *.jaxo-journal beside the replays and locked (flock) by
// the game writing it for as long as it lives: another game never takes it.
// A journal nobody holds is a dead game's; Recover makes it a replay ended
// Interrupted. All of it runs on the saving thread.
namespace MatchJournal
{

inline constexpr const char* kExtension = ".jaxo-journal";

// What the recorder hands over (no file is touched on the game's thread).
std::vector<std::uint8_t> Header(const MatchRecord& match);
std::vector<std::uint8_t> Entry(std::uint32_t ticks, std::int64_t playMilliseconds, std::uint64_t hash,
                                const std::vector<std::uint8_t>& newBytes,
                                const std::vector<std::uint8_t>& runUnderWay,
                                const std::vector<TurnHash>& newTurns);

// The match a journal's bytes hold up to its last whole entry, ended
// Interrupted; false with a one-line reason when the header is damaged, or
// with none when no tick was kept yet.
bool Decode(const std::uint8_t* data, std::size_t size, MatchRecord& record, std::string& error);

// One journal being written.
class File
{
public:
    File() = default;
    ~File() { Close(false); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A new locked journal in the folder, the header written; false with
    // the reason.
    bool Open(const std::string& folder, const std::vector<std::uint8_t>& header, std::string& error);
    // Written and flushed to the disk.
    bool Append(const std::vector<std::uint8_t>& entry, std::string& error);
    // Removed (the match is saved, or was not to be kept) or left for the
    // next start to recover (its replay could not be saved).
    void Close(bool remove);
    bool IsOpen() const { return fd >= 0; }

private:
    int fd = -1;
    std::string path;
};

// Every journal in the folder that no live game holds: made a replay through
// `save` (the path or reason it gives back) and then removed; a journal with
// nothing to replay is removed too. Each replay's path or a one-line reason.
struct Recovered
{
    bool saved = false;
    std::string pathOrError;
};
template <typename Save>
std::vector<Recovered> RecoverAll(const std::string& folder, Save save);

// The journals in the folder that no live game holds, each locked for the
// caller (unlocked by CloseFound).
struct Found
{
    int fd = -1;
    std::string path;
};
std::vector<Found> FindLeft(const std::string& folder);
enum class Left
{
    // Saved as a replay, or nothing in it to keep.
    Remove,
    // Its replay could not be saved: the next start tries again.
    Keep,
    // Damaged past reading: renamed out of the way, kept for a person to look at.
    SetAside,
};
void CloseFound(const Found& found, Left left);
// The whole journal (bounded by the replay size limit).
bool ReadFound(const Found& found, std::vector<std::uint8_t>& bytes, std::string& error);

template <typename Save>
std::vector<Recovered> RecoverAll(const std::string& folder, Save save)
{
    std::vector<Recovered> told;
    for (const Found& found : FindLeft(folder))
    {
        std::vector<std::uint8_t> bytes;
        MatchRecord record;
        std::string error;
        if (!ReadFound(found, bytes, error) || !Decode(bytes.data(), bytes.size(), record, error))
        {
            // Nothing of a match in it (killed before a second was played):
            // nothing is lost with it.
            if (!error.empty())
                told.push_back({false, found.path + ": " + error});
            CloseFound(found, error.empty() ? Left::Remove : Left::SetAside);
            continue;
        }
        std::string pathOrError;
        const bool saved = save(record, pathOrError);
        told.push_back({saved, pathOrError});
        CloseFound(found, saved ? Left::Remove : Left::Keep);
    }
    return told;
}

} // namespace MatchJournal
