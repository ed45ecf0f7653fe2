#include "CReplayArchive.h"

#include "ReplayFile.h"
#include "SafeFile.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Tries at new tags before a save gives up.
constexpr int kNameAttempts = 16;

// What SaveAutomatic names its files: the start's local date and time and a
// random tag (earlier versions: nothing, or a number when two matches
// started in the same second).
const std::regex& AutomaticName()
{
    static const std::regex name(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+|-[0-9a-f]{6})?\.jaxo-replay)");
    return name;
}

std::string Tag()
{
    static thread_local std::mt19937 random(std::random_device{}());
    char text[8];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(random() & 0xffffff));
    return text;
}

std::string StartName(std::int64_t startTime)
{
    const std::time_t t = static_cast<std::time_t>(startTime);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return "replay";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace

std::string CReplayArchive::DefaultFolder()
{
    const std::string data = SafeFile::UserFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : data + "/jaxo/replays";
}

CReplayArchive::CReplayArchive(std::string folder, Clock now, int keep)
    : folder(std::move(folder)), now(std::move(now)), keep(keep)
{
    if (!this->folder.empty())
        SafeFile::CleanLeftovers(this->folder);
}

bool CReplayArchive::SaveAutomatic(const MatchRecord& record, std::string& pathOrError)
{
    if (!Save(record, "", pathOrError))
        return false;
    Prune();
    return true;
}

bool CReplayArchive::SaveKept(const MatchRecord& record, std::string& pathOrError)
{
    return Save(record, kKeptMark, pathOrError);
}

bool CReplayArchive::Save(const MatchRecord& record, const char* suffix, std::string& pathOrError)
{
    if (folder.empty())
    {
        pathOrError = "no folder for replays (neither XDG_DATA_HOME nor HOME is set)";
        return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
    {
        pathOrError = "cannot create " + folder + ": " + error.message();
        return false;
    }
    const std::string stem = StartName(record.startTime) + suffix + "-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const std::string path = (fs::path(folder) / (stem + Tag() + kExtension)).string();
        bool taken = false;
        if (ReplayFile::Save(path, record, pathOrError, &taken))
        {
            savedHere.insert(fs::path(path).filename().string());
            pathOrError = path;
            return true;
        }
        if (!taken)
            return false;
    }
    pathOrError = "no free name for the replay in " + folder;
    return false;
}

void CReplayArchive::Prune()
{
    struct Saved
    {
        std::int64_t startTime;
        fs::path path;
        bool operator<(const Saved& other) const
        {
            return std::tie(startTime, path) < std::tie(other.startTime, other.path);
        }
    };
    // Without a clock no file can be told young: none is removed.
    if (!now)
        return;
    const std::int64_t time = now();
    std::error_code error;
    std::vector<Saved> saved;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        std::int64_t startTime = 0;
        if (!std::regex_match(name, AutomaticName()) ||
            !ReplayFile::ReadStartTime(entry.path().string(), startTime))
            continue;
        // A start the clock has not reached (a clock that ran fast, then was
        // set back) is no reason to keep a file over the ones played since:
        // it counts as the oldest.
        saved.push_back({startTime > time ? -1 : startTime, entry.path()});
    }
    if (static_cast<int>(saved.size()) <= keep)
        return;
    std::sort(saved.begin(), saved.end());
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < saved.size(); ++i)
    {
        if (savedHere.count(saved[i].path.filename().string()))
            continue;
        // Never one written in the last minute: another game may have
        // just saved it. A file time ahead of the clock tells nothing.
        struct stat info
        {
        };
        const bool young = ::lstat(saved[i].path.c_str(), &info) != 0 ||
                           (info.st_mtime <= time && time - info.st_mtime < kYoungSeconds);
        if (!young && S_ISREG(info.st_mode))
            fs::remove(saved[i].path, error);
    }
}
