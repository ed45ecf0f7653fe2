#pragma once

#include <string>

// The folder the pictures and sounds come from when the working directory
// does not hold them. Chosen once at start-up (the program's search decides);
// empty for none, which leaves the working directory only.
namespace AssetFolder
{
void Set(const std::string& folder);
const std::string& Get();
// The path to open for an asset's name: the name itself when it is a regular
// file from the working directory, else the name in the chosen folder when
// it is there, else the name as it was.
std::string Locate(const std::string& name);
// Set when the search found them nowhere and has told the player so in one
// line: a load that then misses a file stays quiet.
void SetMissing(bool missing);
bool Missing();
} // namespace AssetFolder
