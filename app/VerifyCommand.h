#pragma once

#include <cstdio>
#include <string>

// `jaxo --verify FILE|CODE`: one line on out when the replay plays to its
// recorded final state (0), one line with the reason on err otherwise (1).
// Needs no display.
int VerifyCommand(const std::string& fileOrCode, std::FILE* out, std::FILE* err);
