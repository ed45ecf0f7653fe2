/*
 * Finds the folder with the game's pictures by testing candidate places for one marker file and
 * stopping at the first hit. Run collects the candidates in order of precedence, then tests the
 * working directory and after it the candidates, recording each place tried. MissingLine turns
 * that record into the message for a failed search.
 */
#include "AssetSearch.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The picture every level shows: a folder without it is not the game's.
constexpr const char* kMarker = "bg.jpg";

bool Holds(const fs::path& folder)
{
    // With an error code the check does not throw: a missing or unreadable folder just counts as
    // not holding the marker.
    std::error_code error;
    return fs::is_regular_file(folder / kMarker, error);
}
} // namespace

AssetSearch AssetSearch::Run(const std::string& program, const char* explicitFolder, const char* dataFolders)
{
    std::vector<fs::path> places;
    if (explicitFolder && *explicitFolder)
        places.emplace_back(explicitFolder);
    if (!program.empty())
    {
        const fs::path beside = fs::path(program).parent_path();
        places.push_back(beside);
        // Normalised as text, so /opt/game/bin with ../assets becomes /opt/game/assets and equal
        // places compare equal below.
        for (const char* relative : {"assets", "../assets", "../share/jaxo", "../../share/jaxo"})
            places.push_back((beside / relative).lexically_normal());
    }
#ifdef JAXO_DATA_DIR
    places.emplace_back(JAXO_DATA_DIR);
#endif
    std::string folders = dataFolders && *dataFolders ? dataFolders : "/usr/local/share:/usr/share";
    std::istringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');)
    {
        // Only absolute entries count, as the data folder rules say.
        if (!folder.empty() && folder.front() == '/')
            places.push_back(fs::path(folder) / "jaxo");
    }

    AssetSearch search;
    search.looked.push_back("the working directory");
    if (Holds("."))
    {
        // The folder stays empty here, so only found tells this hit from a failure.
        search.found = true;
        return search;
    }
    for (const fs::path& place : places)
    {
        const std::string name = place.string();
        bool seen = false;
        for (const std::string& before : search.looked)
            seen = seen || before == name;
        // A repeated place keeps its first rank and is not tested or listed twice.
        if (seen)
            continue;
        search.looked.push_back(name);
        if (Holds(place))
        {
            search.folder = name;
            search.found = true;
            return search;
        }
    }
    return search;
}

std::string AssetSearch::MissingLine() const
{
    std::string line = "pictures and sounds not found (looked in ";
    for (std::size_t i = 0; i < looked.size(); ++i)
        line += (i ? ", " : "") + looked[i];
    return line + "; set JAXO_ASSETS to their folder)";
}
