/*
 * Keeps one process-wide folder and one flag, and resolves asset names against the working
 * directory first, then that folder. Set has to run before Locate for the folder to count.
 */
#include "AssetFolder.h"

#include <filesystem>
#include <system_error>

namespace
{
std::string& Folder()
{
    // Created on first use, so it is ready even for calls made during static initialisation.
    static std::string folder;
    return folder;
}

bool& MissingFlag()
{
    static bool missing = false;
    return missing;
}

bool IsRegularFile(const std::string& path)
{
    // With an error code, a failed lookup yields false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
} // namespace

void AssetFolder::Set(const std::string& folder)
{
    Folder() = folder;
}

const std::string& AssetFolder::Get()
{
    return Folder();
}

std::string AssetFolder::Locate(const std::string& name)
{
    if (IsRegularFile(name) || Folder().empty())
        return name;
    std::string inFolder = Folder() + "/" + name;
    return IsRegularFile(inFolder) ? inFolder : name;
}

void AssetFolder::SetMissing(bool missing)
{
    MissingFlag() = missing;
}

bool AssetFolder::Missing()
{
    return MissingFlag();
}
