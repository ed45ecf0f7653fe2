/*
 * Turns a match record into bytes and back, and moves those bytes to and from disk. Encode builds
 * the body first because its length goes into the header, and adds the checksum last because it
 * covers everything before it. Decode goes from the outside in: magic, version, length, checksum,
 * then the fields and finally every tick. Load and Save add the file handling around these two,
 * and failures are reported through the error string.
 */
#include "ReplayFile.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "StateHash.h"
#include "TickStreamReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr std::uint8_t kMagic[8] = {'J', 'A', 'X', 'O', 'R', 'E', 'P', 'L'};
// Magic, 16-bit version and 32-bit body length: 8 + 2 + 4 = 14 bytes before the body.
constexpr std::size_t kPreamble = sizeof kMagic + 2 + 4;
constexpr std::size_t kChecksumBytes = 8;
// Start times before 1970 or after the year 36000 are not real.
constexpr std::int64_t kLatestStartTime = std::int64_t{1} << 40;

std::uint64_t Checksum(const std::uint8_t* data, std::size_t size)
{
    StateHash hash;
    hash.Bytes(data, size);
    return hash.value;
}

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::vector<std::uint8_t> ReplayFile::Encode(const MatchRecord& record)
{
    std::vector<std::uint8_t> body;
    BinaryWriter b(body);
    // Decode reads these fields in this same order without any tags, so changing the order or a
    // width changes the format.
    b.U8(record.gameMode);
    b.U8(static_cast<std::uint32_t>(record.end));
    b.I64(record.startTime);
    b.U32(record.ticks);
    record.start.Write(b);
    b.U32(static_cast<std::uint32_t>(record.stream.size()));
    body.insert(body.end(), record.stream.begin(), record.stream.end());
    b.U64(record.finalHash);

    std::vector<std::uint8_t> file(std::begin(kMagic), std::end(kMagic));
    BinaryWriter f(file);
    f.U16(kVersion);
    f.U32(static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    f.U64(Checksum(file.data(), file.size()));
    return file;
}

// The caller's record is assigned only after the last check, so a failed decode leaves it as it
// was.
bool ReplayFile::Decode(const std::uint8_t* data, std::size_t size, MatchRecord& record, std::string& error)
{
    // A file shorter than the magic is compared as far as it goes: the three bytes "JAX" are
    // reported as truncated, while "ABC" is not a replay at all.
    const std::size_t magicSeen = size < sizeof kMagic ? size : sizeof kMagic;
    // An empty file may come with no buffer at all: nothing to compare.
    if (magicSeen > 0 && std::memcmp(data, kMagic, magicSeen) != 0)
    {
        error = "not a Jaxo replay file";
        return false;
    }
    BinaryReader in(data, size);
    in.Skip(sizeof kMagic);
    const std::uint32_t version = in.U16();
    const std::uint32_t bodySize = in.U32();
    // One check covers the skip and both reads, and nothing read is used before it.
    if (in.Failed())
    {
        error = "truncated (the file ends in its header)";
        return false;
    }
    // Looked at before the length: a newer format may lay its body out differently.
    if (version > kVersion)
    {
        error = "made by a newer Jaxo (replay format " + std::to_string(version) + ", this one reads up to " +
                std::to_string(kVersion) + ")";
        return false;
    }
    if (version == 0)
    {
        error = "corrupt (replay format 0)";
        return false;
    }
    // The header was read, so size is at least 14 and the subtraction cannot wrap. A body of 100
    // bytes needs 100 + 8 after the header, 122 in all; fewer is truncated, and more is refused
    // below.
    if (size - kPreamble < std::size_t{bodySize} + kChecksumBytes)
    {
        error = "truncated (" + std::to_string(size) + " of " +
                std::to_string(kPreamble + std::size_t{bodySize} + kChecksumBytes) + " bytes)";
        return false;
    }
    if (size - kPreamble > std::size_t{bodySize} + kChecksumBytes)
    {
        error = "corrupt (bytes after the end)";
        return false;
    }
    BinaryReader tail(data + size - kChecksumBytes, kChecksumBytes);
    if (tail.U64() != Checksum(data, size - kChecksumBytes))
    {
        error = "corrupt (checksum does not match)";
        return false;
    }

    // The checksum holds, so what follows is as some writer made it; still
    // every field is checked.
    BinaryReader body(data + kPreamble, bodySize);
    MatchRecord r;
    r.gameMode = static_cast<std::uint8_t>(body.U8());
    const std::uint32_t end = body.U8();
    r.startTime = body.I64();
    r.ticks = body.U32();
    std::string startError;
    const bool startRead = r.start.Read(body, startError);
    const std::uint32_t streamSize = body.U32();
    // The pointer refers into the caller's buffer and is not used until the check below has shown
    // that the whole body was readable.
    const std::uint8_t* stream = body.Skip(streamSize);
    r.finalHash = body.U64();
    const auto corrupt = [&error](const std::string& what)
    {
        error = "corrupt (" + what + ")";
        return false;
    };
    if (!startRead)
        return corrupt("start state: " + startError);
    // AtEnd also refuses a body with bytes left over, so the inner lengths have to agree exactly
    // with the length in the header.
    if (body.Failed() || !body.AtEnd())
        return corrupt("its parts do not add up to its length");
    if (r.gameMode > kMaxGameMode)
        return corrupt("game mode out of range");
    // Checked as a plain number first, so the enum never holds a value outside its three members.
    if (end < static_cast<std::uint32_t>(MatchEnd::GameOver) ||
        end > static_cast<std::uint32_t>(MatchEnd::InProgress))
        return corrupt("match end out of range");
    r.end = static_cast<MatchEnd>(end);
    if (r.startTime < 0 || r.startTime > kLatestStartTime)
        return corrupt("start time out of range");
    if (r.ticks < 1 || r.ticks > kMaxTicks)
        return corrupt("tick count out of range");

    // Every tick read once here, so a player never meets a bad one midway.
    TickStreamReader ticks(stream, streamSize, r.ticks);
    std::int32_t ms = 0;
    TickCommand command;
    // The decoded ticks are thrown away; the loop runs only to bring out an error, and the record
    // keeps the encoded bytes.
    while (ticks.Next(ms, command))
    {
    }
    if (!ticks.Error().empty())
        return corrupt("ticks: " + ticks.Error());
    r.stream.assign(stream, stream + streamSize);
    record = std::move(r);
    return true;
}

bool ReplayFile::Load(const std::string& path, MatchRecord& record, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        error = SystemError("cannot open");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Checked after each chunk, so an endless or huge file costs at most one 16384-byte chunk
        // beyond the limit.
        if (bytes.size() > kMaxFileBytes)
        {
            std::fclose(file);
            error = "too large for a replay file";
            return false;
        }
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        error = "cannot read";
        return false;
    }
    return Decode(bytes.data(), bytes.size(), record, error);
}

bool ReplayFile::Save(const std::string& path, const MatchRecord& record, std::string& error)
{
    const std::vector<std::uint8_t> bytes = Encode(record);
    // The temporary file lies in the same folder as the target, as rename does not work across
    // file systems.
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = SystemError(("cannot create " + temporary).c_str());
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size())
    {
        // write may take only part of the data, so the loop goes on from `written`; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // The message is built before close and unlink, either of which could overwrite errno.
            error = SystemError(("cannot write " + temporary).c_str());
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so the final name does not come to stand for contents
    // that are not on disk yet.
    const bool synced = ::fsync(fd) == 0;
    // close comes first in the condition, so the descriptor is closed even when the sync failed.
    if (::close(fd) != 0 || !synced)
    {
        error = SystemError(("cannot write " + temporary).c_str());
        ::unlink(temporary.c_str());
        return false;
    }
    // On POSIX this replaces an existing file of that name in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = SystemError(("cannot rename to " + path).c_str());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
