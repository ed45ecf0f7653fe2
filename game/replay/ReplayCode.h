#pragma once

#include "MatchRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A replay file as a line of text a player can paste into a chat: "jaxo1_",
// then in base64url (letters, digits, - and _) the file's length, the file
// deflated (zlib) and a CRC-32 of both. A code is outside input: it is
// refused with a one-line reason when anything is wrong, and it never makes
// more than a replay file's largest size (ReplayFile::kMaxFileBytes).
class ReplayCode
{
public:
    static constexpr std::string_view kPrefix = "jaxo1_";
    // About a hundred times a long match's code; the text is read with a
    // buffer of at most three quarters of it.
    static constexpr std::size_t kMaxChars = 8u << 20;

    static std::string Encode(const std::vector<std::uint8_t>& file);
    // The file's bytes. Spaces and line breaks (a chat's wrapping) and a
    // trailing padding are ignored.
    static bool Decode(std::string_view text, std::vector<std::uint8_t>& file, std::string& error);
    // Whether the text is meant as a code (and not a file name): it begins
    // with "jaxo", a version and "_", spaces before it aside.
    static bool LooksLikeCode(std::string_view text);

    // A code or else the name of a replay file, read into a record; `what`
    // is how a message names it (the file's name, escaped, or "the replay
    // code").
    static bool LoadFileOrCode(const std::string& argument, MatchRecord& record, std::string& what,
                               std::string& error);
};
