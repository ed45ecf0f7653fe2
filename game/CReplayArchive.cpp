/*
 * Writes match records into one folder and keeps the number of automatic saves bounded. Both
 * public saves go through Save, which makes the folder, finds a free name from the start time and
 * lets ReplayFile write the file. Only SaveAutomatic then prunes, and pruning recognises its files
 * by name alone, so the name pattern and the naming in Save have to change together.
 */
#include "CReplayArchive.h"

#include "ReplayFile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr const char* kExtension = ".jaxo-replay";

// What SaveAutomatic names its files: the start's local date and time, and
// a number when two matches started in the same second.
const std::regex& AutomaticName()
{
    // After the seconds only a hyphen and digits may follow, so a second save ending in "-2"
    // matches, while "-kept" and "-kept-2" do not and escape the pruning.
    static const std::regex name(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)?\.jaxo-replay)");
    return name;
}

std::string StartName(std::int64_t startTime)
{
    const std::time_t t = static_cast<std::time_t>(startTime);
    std::tm local{};
    // A null result means the time has no calendar form, for instance a year too large for tm; a
    // fixed stem stands in for it.
    if (!localtime_r(&t, &local))
        return "replay";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace

std::string CReplayArchive::DefaultFolder()
{
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return (fs::path(data) / "jaxo" / "replays").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return (fs::path(home) / ".local" / "share" / "jaxo" / "replays").string();
    // Save turns the empty folder into an error message, so nothing is written relative to the
    // working directory.
    return {};
}

CReplayArchive::CReplayArchive(std::string folder, int keep) : folder(std::move(folder)), keep(keep) {}

bool CReplayArchive::SaveAutomatic(const MatchRecord& record, std::string& pathOrError)
{
    if (!Save(record, "", pathOrError))
        return false;
    Prune();
    return true;
}

bool CReplayArchive::SaveKept(const MatchRecord& record, std::string& pathOrError)
{
    return Save(record, "-kept", pathOrError);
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
    const std::string stem = StartName(record.startTime) + suffix;
    fs::path path = fs::path(folder) / (stem + kExtension);
    // The first match of a second gets the plain stem and the next one "-2", so the earlier file
    // is not replaced.
    for (int n = 2; fs::exists(path, error) && n < 1000; ++n)
        path = fs::path(folder) / (stem + "-" + std::to_string(n) + kExtension);
    if (!ReplayFile::Save(path.string(), record, pathOrError))
        return false;
    pathOrError = path.string();
    return true;
}

void CReplayArchive::Prune()
{
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> saved;
    // With an error code the iterator does not throw when the folder cannot be opened; it equals
    // the end and nothing is pruned.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && std::regex_match(name, AutomaticName()))
            saved.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (static_cast<int>(saved.size()) <= keep)
        return;
    // Pairs compare by write time first and by path on a tie, so the oldest files come first.
    std::sort(saved.begin(), saved.end());
    // With 23 files and keep 20, indexes 0 to 2 are removed: 3 + 20 is no longer below 23.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < saved.size(); ++i)
        fs::remove(saved[i].second, error);
}
