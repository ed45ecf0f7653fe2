/*
 * Writes a running match to disk in checksummed parts and rebuilds a replay from what a dead game
 * left. Header and Entry turn the match into bytes, and File appends them to a file it holds under
 * flock until Close. After a death, FindLeft locks the leftover files, ReadFound loads one, Decode
 * rebuilds the match and CloseFound removes, keeps or renames the file. When Decode returns false,
 * an empty error means there is nothing to replay and RecoverAll removes the file; a text makes it
 * set the file aside.
 */
#include "MatchJournal.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "ReplayFile.h"
#include "SafeFile.h"
#include "StateHash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MatchJournal
{
namespace
{
constexpr std::uint8_t kMagic[8] = {'J', 'A', 'X', 'O', 'J', 'R', 'N', 'L'};
// A part: its length, its bytes, a checksum of both.
constexpr std::size_t kFrameBytes = 4 + 8;

std::uint64_t Checksum(const std::uint8_t* data, std::size_t size)
{
    StateHash hash;
    hash.Bytes(data, size);
    return hash.value;
}

// A 10-byte part becomes 22 bytes: 4 of length, the 10, then 8 of checksum taken over the first
// 14. The length is covered too, so damage to it shows as well.
std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& part)
{
    std::vector<std::uint8_t> out;
    out.reserve(part.size() + kFrameBytes);
    BinaryWriter w(out);
    w.U32(static_cast<std::uint32_t>(part.size()));
    out.resize(4 + part.size());
    std::copy(part.begin(), part.end(), out.begin() + 4);
    w.U64(Checksum(out.data(), out.size()));
    return out;
}

// The next whole part, or null when what is left is cut off or damaged.
const std::uint8_t* NextPart(BinaryReader& in, std::size_t& size)
{
    const std::size_t remaining = in.Remaining();
    const std::uint8_t* frame = in.Skip(0);
    size = in.U32();
    const std::uint8_t* part = in.Skip(size);
    const std::uint64_t sum = in.U64();
    // Failed is tested before the checksum is computed: a damaged length may claim more bytes than
    // exist, and hashing them would read past the data.
    if (in.Failed() || remaining < kFrameBytes || sum != Checksum(frame, 4 + size))
        return nullptr;
    return part;
}

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Twelve random hex digits: a name no other game picks.
std::string Tag()
{
    static thread_local std::mt19937_64 random(std::random_device{}());
    char text[16];
    std::snprintf(text, sizeof text, "%012llx", static_cast<unsigned long long>(random() & 0xffffffffffffull));
    return text;
}
} // namespace

// The magic and version stand before the framed part, so Decode can name a journal of another
// format without reading its fields. The field order here must match the reads in Decode.
std::vector<std::uint8_t> Header(const MatchRecord& match)
{
    std::vector<std::uint8_t> part;
    BinaryWriter w(part);
    w.U8(match.gameMode);
    w.I64(match.startTime);
    w.U8(match.computerLevel);
    w.U64(match.computerSeed);
    match.start.Write(w);
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    BinaryWriter f(out);
    f.U16(ReplayFile::kVersion);
    const std::vector<std::uint8_t> framed = Framed(part);
    out.insert(out.end(), framed.begin(), framed.end());
    return out;
}

// newBytes and newTurns hold what was added since the previous entry, while ticks,
// playMilliseconds and hash are totals so far. runUnderWay is provisional: the next entry brings
// its own in its place. Without bytes or turns an entry is 32 bytes, 44 once framed.
std::vector<std::uint8_t> Entry(std::uint32_t ticks, std::int64_t playMilliseconds, std::uint64_t hash,
                                const std::vector<std::uint8_t>& newBytes,
                                const std::vector<std::uint8_t>& runUnderWay,
                                const std::vector<TurnHash>& newTurns)
{
    std::vector<std::uint8_t> part;
    BinaryWriter w(part);
    w.U32(ticks);
    w.I64(playMilliseconds);
    w.U64(hash);
    w.U32(static_cast<std::uint32_t>(newBytes.size()));
    part.insert(part.end(), newBytes.begin(), newBytes.end());
    w.U32(static_cast<std::uint32_t>(runUnderWay.size()));
    part.insert(part.end(), runUnderWay.begin(), runUnderWay.end());
    w.U32(static_cast<std::uint32_t>(newTurns.size()));
    for (const TurnHash& turn : newTurns)
    {
        w.U32(turn.tick);
        w.U64(turn.hash);
    }
    return Framed(part);
}

bool Decode(const std::uint8_t* data, std::size_t size, MatchRecord& record, std::string& error)
{
    error.clear();
    // Compares as much of the magic as is there: a file of 3 matching bytes counts as cut short,
    // not as some other kind of file.
    const std::size_t magicSeen = size < sizeof kMagic ? size : sizeof kMagic;
    if (magicSeen > 0 && std::memcmp(data, kMagic, magicSeen) != 0)
    {
        error = "not a Jaxo match journal";
        return false;
    }
    BinaryReader in(data, size);
    in.Skip(sizeof kMagic);
    const std::uint32_t version = in.U16();
    // Killed before its header reached the disk: no match in it yet.
    if (in.Failed())
        return false;
    if (version != ReplayFile::kVersion)
    {
        error = "a journal of replay format " + std::to_string(version) + ", this game writes " +
                std::to_string(ReplayFile::kVersion);
        return false;
    }
    std::size_t partSize = 0;
    const std::uint8_t* header = NextPart(in, partSize);
    if (!header)
        return false;
    BinaryReader h(header, partSize);
    MatchRecord r;
    r.formatVersion = ReplayFile::kVersion;
    r.end = MatchEnd::Interrupted;
    r.gameMode = static_cast<std::uint8_t>(h.U8());
    r.startTime = h.I64();
    r.computerLevel = static_cast<std::uint8_t>(h.U8());
    r.computerSeed = h.U64();
    std::string startError;
    if (!r.start.Read(h, startError) || h.Failed() || !h.AtEnd())
    {
        error = "damaged header" + (startError.empty() ? std::string() : " (" + startError + ")");
        return false;
    }
    std::vector<std::uint8_t> runUnderWay;
    // Later entries add to earlier ones, so the first part that is cut off or damaged ends the
    // match there.
    while (const std::uint8_t* entry = NextPart(in, partSize))
    {
        BinaryReader e(entry, partSize);
        const std::uint32_t ticks = e.U32();
        const std::int64_t ms = e.I64();
        const std::uint64_t hash = e.U64();
        const std::uint32_t newSize = e.U32();
        const std::uint8_t* newBytes = e.Skip(newSize);
        const std::uint32_t runSize = e.U32();
        const std::uint8_t* run = e.Skip(runSize);
        const std::uint32_t turns = e.U32();
        // A turn takes 12 bytes, so with 30 bytes left a count above 2 is refused before it can
        // size the vector.
        if (e.Failed() || turns > e.Remaining() / 12)
            break;
        std::vector<TurnHash> newTurns(turns);
        for (TurnHash& turn : newTurns)
        {
            turn.tick = e.U32();
            turn.hash = e.U64();
        }
        if (e.Failed() || !e.AtEnd())
            break;
        // Reached only once the entry is known to be whole, so a malformed one changes nothing in
        // r. Totals are overwritten, additions appended and the run replaced: entries (A, run x)
        // and (B, run y) give the stream A, B, y, without x.
        r.ticks = ticks;
        r.playMilliseconds = ms;
        r.finalHash = hash;
        r.stream.insert(r.stream.end(), newBytes, newBytes + newSize);
        runUnderWay.assign(run, run + runSize);
        r.turnHashes.insert(r.turnHashes.end(), newTurns.begin(), newTurns.end());
    }
    if (r.ticks == 0)
        return false;
    r.stream.insert(r.stream.end(), runUnderWay.begin(), runUnderWay.end());
    // The replay reader checks every field as it checks any file's.
    const std::vector<std::uint8_t> encoded = ReplayFile::Encode(r);
    if (!ReplayFile::Decode(encoded.data(), encoded.size(), record, error))
    {
        error = "its ticks do not make a replay: " + error;
        return false;
    }
    return true;
}

bool File::Open(const std::string& folder, const std::vector<std::uint8_t>& header, std::string& error)
{
    Close(false);
    // Locked under a temporary file's name (which no game takes for a
    // journal, and which the start after a death between the two steps
    // cleans away), then renamed: another game never sees it unlocked.
    const std::string made = folder + "/.journal." + Tag() + ".tmp";
    const int file = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
    {
        error = SystemError("cannot create a match journal");
        return false;
    }
    path = folder + "/match-" + Tag() + kExtension;
    // The lock belongs to the open file, not to its name, so it survives the rename.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0 || ::rename(made.c_str(), path.c_str()) != 0)
    {
        // Taken before unlink and close, which may change the errno that SystemError reads.
        error = SystemError("cannot take a match journal");
        ::unlink(made.c_str());
        ::close(file);
        return false;
    }
    // Set before the header is written: if Append fails the file stays open here, and Close can
    // still remove it.
    fd = file;
    return Append(header, error);
}

bool File::Append(const std::vector<std::uint8_t>& entry, std::string& error)
{
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // write may take only part of the bytes or be interrupted by a signal, so the loop goes on
    // from done until the rest is out.
    while (done < entry.size())
    {
        const ssize_t written = ::write(fd, entry.data() + done, entry.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            error = SystemError("cannot write the match journal");
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // Until this returns, the bytes may sit in the system's cache alone, where a power cut would
    // lose them.
    if (::fdatasync(fd) != 0)
    {
        error = SystemError("cannot write the match journal");
        return false;
    }
    return true;
}

void File::Close(bool remove)
{
    if (fd < 0)
        return;
    // Removed while still locked: a game waiting for the lock then finds
    // it gone, not a match already saved.
    if (remove)
        ::unlink(path.c_str());
    ::close(fd);
    fd = -1;
}

std::vector<Found> FindLeft(const std::string& folder)
{
    std::vector<Found> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    const std::string_view extension(kExtension);
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string_view name(entry->d_name);
        // The length test comes first so that the subtraction below cannot wrap. Names with a
        // leading dot include the temporary ones Open makes.
        if (name.size() <= extension.size() || name.front() == '.' ||
            name.substr(name.size() - extension.size()) != extension)
            continue;
        const std::string path = folder + "/" + std::string(name);
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0)
            continue;
        // The lock must come before fstat: a file opened just before its owner unlinked it can
        // still be locked once the owner closes it, and then shows a link count of 0.
        struct stat info
        {
        };
        // Held by a live game, or already removed by the one that held it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_nlink == 0)
        {
            ::close(fd);
            continue;
        }
        // The descriptor stays open, and with it the lock, until CloseFound.
        found.push_back({fd, path});
    }
    ::closedir(dir);
    return found;
}

bool ReadFound(const Found& found, std::vector<std::uint8_t>& bytes, std::string& error)
{
    struct stat info
    {
    };
    if (::fstat(found.fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) > ReplayFile::kMaxFileBytes)
    {
        error = "too large for a match journal";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t got = ::pread(found.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // Cut to what was really read, so Decode sees no padding zeros.
    bytes.resize(done);
    return true;
}

// The name is dealt with before close gives up the lock, so no other game can take the file in
// between. A file set aside ends in "-damaged", which FindLeft does not match.
void CloseFound(const Found& found, Left left)
{
    if (left == Left::Remove)
        ::unlink(found.path.c_str());
    else if (left == Left::SetAside)
        ::rename(found.path.c_str(), (found.path + "-damaged").c_str());
    ::close(found.fd);
}

} // namespace MatchJournal
