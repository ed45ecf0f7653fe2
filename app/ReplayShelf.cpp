/*
 * Lists, deletes, renames and adds replay files in a folder. Scan picks candidates by name and
 * file time, then loads them and orders them by match time; Delete and Keep act on the path in an
 * entry it returned. The folder is the only state, so an entry can be out of date by the time it
 * is used, and failures come back as text.
 */
#include "ReplayShelf.h"

#include "CReplayArchive.h"
#include "ReplayFile.h"
#include "SafeFile.h"
#include "StateHash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

struct Found
{
    std::int64_t fileTime;
    fs::path path;
};

} // namespace

std::vector<ReplayShelf::Entry> ReplayShelf::Scan(const std::string& folder)
{
    std::vector<Found> found;
    // Taken by the iterator in place of an exception: a folder that is missing or cannot be opened
    // gives an empty list.
    std::error_code error;
    if (folder.empty())
        return {};
    for (const fs::directory_entry& file : fs::directory_iterator(folder, error))
    {
        const std::string name = file.path().filename().string();
        if (!name.ends_with(CReplayArchive::kExtension) || SafeFile::IsTemporaryName(name))
            continue;
        struct stat info
        {
        };
        // A link's own time: the file it names may be anywhere.
        const std::int64_t time = ::lstat(file.path().c_str(), &info) == 0 ? info.st_mtime : 0;
        // A file whose time cannot be read gets 0 and so sorts behind the others.
        found.push_back({time, file.path()});
    }
    // Sorted and cut before anything is loaded, so at most kMostListed files are read however full
    // the folder is.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.fileTime > b.fileTime; });
    if (found.size() > kMostListed)
        found.resize(kMostListed);

    std::vector<Entry> entries;
    entries.reserve(found.size());
    for (const Found& file : found)
    {
        Entry entry;
        entry.path = file.path.string();
        entry.kept = file.path.filename().string().find(CReplayArchive::kKeptMark) != std::string::npos;
        if (ReplayFile::Load(entry.path, entry.record, entry.problem))
            entry.time = entry.record.startTime;
        else
        {
            // The entry stays in the list with its problem; the record is reset so that nothing
            // from a failed load remains in it.
            entry.time = file.fileTime;
            entry.record = {};
        }
        entries.push_back(std::move(entry));
    }
    // Sorted again because the key has changed: a match played last year but copied here today was
    // among the newest by file time, yet belongs further down by its start.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time > b.time; });
    return entries;
}

// fs::remove also returns false, with no error set, when the file does not exist; the message
// tells that case from a real failure.
bool ReplayShelf::Delete(const Entry& entry, std::string& error)
{
    std::error_code failure;
    // The name itself, never what a link points at.
    if (!fs::remove(entry.path, failure))
    {
        error = "cannot delete " + SafeFile::Escaped(entry.path) + ": " +
                (failure ? failure.message() : std::string("it is gone already"));
        return false;
    }
    return true;
}

bool ReplayShelf::Keep(const Entry& entry, std::string& pathOrError)
{
    const fs::path old(entry.path);
    const std::string stem = old.stem().string();
    // The mark goes between stem and extension, so Scan still accepts the name and finds the mark
    // in it.
    const fs::path kept = old.parent_path() / (stem + CReplayArchive::kKeptMark + CReplayArchive::kExtension);
    // A link, then the old name gone: never over a file already there.
    if (::link(old.c_str(), kept.c_str()) != 0)
    {
        pathOrError =
            "cannot keep " + SafeFile::Escaped(old.filename().string()) + ": " + std::strerror(errno);
        return false;
    }
    // A failure here is ignored: the kept name already exists, and the old one is just a second
    // name for the same data.
    std::error_code error;
    fs::remove(old, error);
    pathOrError = kept.string();
    return true;
}

bool ReplayShelf::AddPasted(const std::string& folder, const std::vector<std::uint8_t>& file,
                            std::string& pathOrError)
{
    if (folder.empty())
    {
        pathOrError = "no folder for replays (neither XDG_DATA_HOME nor HOME is set)";
        return false;
    }
    // Not looked at, as a folder that could not be made shows up as a failed write below.
    std::error_code error;
    fs::create_directories(folder, error);
    StateHash hash;
    hash.Bytes(file.data(), file.size());
    // "pasted-" and 16 hex digits take 23 characters, which leaves 40 for mark and extension
    // before the closing zero.
    char name[64];
    std::snprintf(name, sizeof name, "pasted-%016llx%s%s", static_cast<unsigned long long>(hash.value),
                  CReplayArchive::kKeptMark, CReplayArchive::kExtension);
    const std::string path = (fs::path(folder) / name).string();
    // Tells a name already taken from other failures. As the name is made from the bytes, a taken
    // one counts as this replay being there already, and the path replaces any error text.
    bool exists = false;
    if (!SafeFile::Write(path, file, pathOrError, SafeFile::Replace::No, &exists) && !exists)
        return false;
    pathOrError = path;
    return true;
}
