#pragma once

#include <string>
#include <vector>

// Where the pictures and sounds are, wherever the game was started from.
struct AssetSearch
{
    // The first place that holds them; empty when the working directory
    // does, or when none does.
    std::string folder;
    bool found = false;
    // Every place looked at, in order.
    std::vector<std::string> looked;

    // In order: the working directory; the explicit folder (JAXO_ASSETS);
    // beside the program (a build folder inside the checkout, or an install
    // tree's libexec/jaxo); the installed data folder; each of the data
    // folders (XDG_DATA_DIRS, null or empty for the usual two) + /jaxo.
    // A place counts when it holds the level's backdrop.
    static AssetSearch Run(const std::string& program, const char* explicitFolder, const char* dataFolders);
    // The one line that says where the game looked, for when nothing was found.
    std::string MissingLine() const;
};
