#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The files a player keeps (settings, replays, caches) can be anything by the
// time they are read: a pipe, a device, a link loop, a folder, something huge.
// These calls never block on one, never open anything but a regular file, and
// never let a crash or a second instance leave half a file under the name.
namespace SafeFile
{

// Temporary files older than this are a crashed writer's and are removed.
inline constexpr int kLeftoverSeconds = 60;

// The whole regular file (or a link to one) of at most maxBytes, without
// blocking; false and a one-line reason for anything else.
bool Read(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
          std::string& error);
// Whether the name is a regular file (or a link to one) of at most maxBytes,
// for a library that opens the file itself; false with the reason.
bool IsRegular(const std::string& path, std::size_t maxBytes, std::string& error);
// At most `count` bytes from the start of a regular file (a header).
bool ReadStart(const std::string& path, std::size_t count, std::vector<std::uint8_t>& bytes,
               std::string& error);

enum class Replace
{
    // An existing file of that name is replaced (its link kept).
    Yes,
    // An existing file stays: false with `exists` set.
    No,
};

// Writes to a new temporary file in the same folder (its name unique to this
// write), flushes it to disk and renames it into place. A link is followed
// only to a regular file; a name that is a pipe, device or folder, or a link
// to one, is refused. The file keeps the old one's mode, plus reading and
// writing for its owner.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
           Replace replace = Replace::Yes, bool* exists = nullptr);

// Removes this module's temporary files in the folder left by writers that
// died more than kLeftoverSeconds ago; the count removed.
int CleanLeftovers(const std::string& folder);
// Whether a name is one of those temporary files.
bool IsTemporaryName(std::string_view name);

// $variable when it names a folder by an absolute path (XDG says a relative
// one is ignored), else $HOME/underHome; empty when neither does. Bytes as the
// environment has them: a folder's name need not be text in any encoding.
std::string UserFolder(const char* variable, const char* underHome);

// The text with control characters written as escapes (\n, \x1b, \u0085),
// so a file name cannot break a message's one line.
std::string Escaped(std::string_view text);

} // namespace SafeFile
