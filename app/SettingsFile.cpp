/*
 * Keeps the settings in memory as a sorted map from "group/key" to text and mirrors it to a file.
 * The constructor reads the file once; each change then builds the whole text on the caller's
 * thread and leaves it in a shared slot, from which a job on the writer thread puts it on disk.
 * The slot holds just the newest text, so quick changes merge into one write. A read error blocks
 * writing for the object's whole life.
 */
#include "SettingsFile.h"

#include "SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace
{
// A carriage return is cut at the end as well, so files with Windows line endings read the same.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The cast matters: where char is signed, the bytes of UTF-8 letters are negative and would pass
// for control characters. A tab inside a line counts as one too.
bool HasControl(std::string_view text)
{
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
} // namespace

SettingsFile::SettingsFile(std::string file) : path(std::move(file))
{
    SafeFile::CleanLeftovers(Folder(path));
    struct stat info
    {
    };
    // A missing file is no error: readError stays empty, so the first change may create it. Other
    // failures go on to Read, which gives the reason.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return;
    std::vector<std::uint8_t> bytes;
    if (SafeFile::Read(path, kMaxBytes, bytes, readError))
        Parse(bytes);
}

SettingsFile::~SettingsFile() = default;

// Lines that make no sense are skipped one by one, so a damaged line does not cost the rest of the
// file.
void SettingsFile::Parse(const std::vector<std::uint8_t>& bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string group;
    std::size_t begin = 0;
    while (begin < text.size())
    {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#' || HasControl(line))
            continue;
        if (line.front() == '[' && line.back() == ']')
        {
            group = std::string(Trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first sign splits the line: "a=b=c" gives key "a" and value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        std::string_view value = Trimmed(line.substr(equals + 1));
        // The length check keeps a lone quote, which is both first and last character, from being
        // cut twice.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "volume=5" under "[sound]" is stored as "sound/volume"; of duplicates the last one wins.
        if (!key.empty())
            values[group.empty() ? std::string(key) : group + "/" + std::string(key)] = std::string(value);
    }
}

QVariant SettingsFile::value(const char* key) const
{
    // Noted even when there is no such value: asking is what makes a key known to Text(true).
    known.insert(key);
    const auto found = values.find(key);
    return found == values.end() ? QVariant() : QVariant(QString::fromStdString(found->second));
}

void SettingsFile::setValue(const char* key, const QVariant& value)
{
    std::string text = value.toString().toStdString();
    // One line each, whatever a caller hands in.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    known.insert(key);
    values[key] = std::move(text);
    ScheduleWrite();
}

// Removing a key that is not there causes no write.
void SettingsFile::remove(const char* key)
{
    if (values.erase(key) > 0)
        ScheduleWrite();
}

std::vector<std::uint8_t> SettingsFile::Text() const
{
    std::vector<std::uint8_t> all = Text(false);
    // The shorter text can still exceed the limit; ScheduleWrite checks again.
    return all.size() <= kMaxBytes ? all : Text(true);
}

std::vector<std::uint8_t> SettingsFile::Text(bool knownOnly) const
{
    // Grouped as "[group]" sections, in the map's (sorted) order.
    std::string text;
    // No group read from the file can equal this, as Parse drops lines with control characters, so
    // the first key counts as a change of group.
    std::string group = "\x01";
    for (const auto& [key, value] : values)
    {
        if (knownOnly && !known.count(key))
            continue;
        // Split at the first slash: "a/b/c" is written as "b/c" under "[a]".
        const std::size_t slash = key.find('/');
        const std::string keyGroup = slash == std::string::npos ? std::string() : key.substr(0, slash);
        if (keyGroup != group)
        {
            group = keyGroup;
            if (!text.empty())
                text += '\n';
            if (!group.empty())
                text += "[" + group + "]\n";
        }
        text += (slash == std::string::npos ? key : key.substr(slash + 1)) + "=" + value + "\n";
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void SettingsFile::ScheduleWrite()
{
    // Written over, the file the game could not read would be lost.
    if (!readError.empty())
        return;
    std::vector<std::uint8_t> text = Text();
    if (text.size() > kMaxBytes)
    {
        // Never a file the next start would refuse to read.
        if (!std::exchange(toldTooLarge, true))
            std::fprintf(stderr, "jaxo: the settings are not saved to %s: they would be %zu bytes, more "
                                 "than the %zu the game reads\n",
                         SafeFile::Escaped(path).c_str(), text.size(), kMaxBytes);
        return;
    }
    // A job is posted just when none is waiting. Two changes before the writer gets going leave
    // one job, which finds the second text.
    bool post = false;
    {
        std::lock_guard lock(pending->mutex);
        pending->bytes = std::move(text);
        post = !std::exchange(pending->queued, true);
    }
    if (post)
        writer.Post([this] { WriteLatest(); });
}

// Runs on the writer's thread. The lock covers the handover alone, so a slow disk does not hold up
// a caller changing a setting. Bytes and flag are taken together: a change arriving after that
// sees queued as false and posts a new job.
void SettingsFile::WriteLatest()
{
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(pending->mutex);
        bytes = std::move(pending->bytes);
        pending->queued = false;
    }
    std::string error;
    // Ignored, since a missing folder makes the write below fail with its own message.
    std::error_code made;
    std::filesystem::create_directories(Folder(path), made);
    if (!SafeFile::Write(path, bytes, error))
    {
        // Each new cause is told; the same one again is not.
        if (error != pending->lastError)
            std::fprintf(stderr, "jaxo: could not save the settings to %s: %s\n",
                         SafeFile::Escaped(path).c_str(), SafeFile::Escaped(error).c_str());
        pending->lastError = error;
    }
    else
        pending->lastError.clear();
}

void SettingsFile::Flush()
{
    writer.Flush();
}
