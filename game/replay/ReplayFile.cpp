/*
 * Lays a match record out as the bytes of a replay file, reads such bytes back, and moves them to
 * and from disk. Encode writes the newest format only, while Decode takes every format from 1 to
 * kVersion and asks the version wherever a field came later, so the two must keep the same order
 * of fields. Decode works from the outside in: header, length, checksum, fields, ranges, and last
 * a walk through all the ticks. It fills a record of its own and moves it out at the very end, so
 * a refused file leaves the caller's record as it was.
 */
#include "ReplayFile.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "GameConstants.h"
#include "StateHash.h"
#include "TickStreamReader.h"

#include "SafeFile.h"

#include <cstring>
#include <limits>

namespace
{

constexpr std::uint8_t kMagic[8] = {'J', 'A', 'X', 'O', 'R', 'E', 'P', 'L'};
// Magic, version and body length: 8 + 2 + 4 = 14 bytes in front of the body.
constexpr std::size_t kPreamble = sizeof kMagic + 2 + 4;
constexpr std::size_t kChecksumBytes = 8;
// Start times before 1970 or after the year 36000 are not real.
constexpr std::int64_t kLatestStartTime = std::int64_t{1} << 40;

// A fresh StateHash each time, so writer and reader start from the same value.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t size)
{
    StateHash hash;
    hash.Bytes(data, size);
    return hash.value;
}

} // namespace

std::int32_t ReplayFile::LongestTick(std::uint32_t version)
{
    // Format 1 kept stalls at their measured length.
    return version >= kTurnsVersion ? kMaxTickMilliseconds : std::numeric_limits<std::int32_t>::max();
}

std::vector<std::uint8_t> ReplayFile::Encode(const MatchRecord& record)
{
    // Built apart from the file because its length has to stand in front of it.
    std::vector<std::uint8_t> body;
    BinaryWriter b(body);
    b.U8(record.gameMode);
    b.U8(static_cast<std::uint32_t>(record.end));
    b.I64(record.startTime);
    b.U32(record.ticks);
    b.I64(record.playMilliseconds);
    record.start.Write(b);
    // The stream has no end mark of its own, so its size goes before it and tells Decode where the
    // turn hashes begin.
    b.U32(static_cast<std::uint32_t>(record.stream.size()));
    body.insert(body.end(), record.stream.begin(), record.stream.end());
    b.U32(static_cast<std::uint32_t>(record.turnHashes.size()));
    for (const TurnHash& turn : record.turnHashes)
    {
        b.U32(turn.tick);
        b.U64(turn.hash);
    }
    b.U64(record.finalHash);
    b.U8(record.computerLevel);
    b.U64(record.computerSeed);

    std::vector<std::uint8_t> file(std::begin(kMagic), std::end(kMagic));
    BinaryWriter f(file);
    f.U16(kVersion);
    f.U32(static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    // Taken before its own eight bytes are added, so it covers magic, version, length and body.
    f.U64(Checksum(file.data(), file.size()));
    return file;
}

bool ReplayFile::Decode(const std::uint8_t* data, std::size_t size, MatchRecord& record, std::string& error)
{
    // Compares as much of the magic as is there: a file that stops after "JAXOR" is called
    // truncated, not a foreign file.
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
    // Past this point the file has at least kPreamble bytes, so size - kPreamble below cannot wrap
    // around.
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
    // A body of 100 bytes needs a file of exactly 14 + 100 + 8 = 122. Less is truncated, more is
    // corrupt, and only an exact fit lets the checksum be found at the end.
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
    r.formatVersion = static_cast<std::uint16_t>(version);
    r.gameMode = static_cast<std::uint8_t>(body.U8());
    const std::uint32_t end = body.U8();
    r.startTime = body.I64();
    r.ticks = body.U32();
    // Formats 1 and 2 do not state a play time; the 0 passes the range tests and is not compared
    // with the sum of the ticks.
    const std::int64_t declaredMs = version >= kTurnsVersion ? body.I64() : 0;
    std::string startError;
    // A failure here is reported further down; the reads in between may then yield nonsense, but
    // none of it reaches the caller.
    const bool startRead =
        version >= kListedStartVersion ? r.start.Read(body, startError, version >= kChoicesVersion)
                                       : r.start.ReadOld(body, startError);
    const std::uint32_t streamSize = body.U32();
    // Points into data and is not used until the test of body.Failed() below has passed.
    const std::uint8_t* stream = body.Skip(streamSize);
    const std::uint32_t turns = version >= kTurnsVersion ? body.U32() : 0;
    // Twelve bytes each: a count the body cannot hold is not believed.
    if (!body.Failed() && turns <= body.Remaining() / 12)
    {
        // Sized only after the count has been held against the bytes left. For a count that does
        // not fit, the other branch skips one byte more than remains, which makes the reader fail
        // and the test of the parts below refuse the file.
        r.turnHashes.resize(turns);
        for (TurnHash& turn : r.turnHashes)
        {
            turn.tick = body.U32();
            turn.hash = body.U64();
        }
    }
    else
        body.Skip(body.Remaining() + 1);
    r.finalHash = body.U64();
    // Older formats end with the final hash, and the record keeps the computer fields it was made
    // with.
    if (version >= kFirstOwnTrigonometry)
    {
        r.computerLevel = static_cast<std::uint8_t>(body.U8());
        r.computerSeed = body.U64();
    }
    const auto corrupt = [&error](const std::string& what)
    {
        error = "corrupt (" + what + ")";
        return false;
    };
    // Comes before the test of the parts, since a start state that fails leaves the reader out of
    // step and its own reason says more.
    if (!startRead)
        return corrupt("start state: " + startError);
    if (body.Failed() || !body.AtEnd())
        return corrupt("its parts do not add up to its length");
    if (r.gameMode > kMaxGameMode)
        return corrupt("game mode out of range: " + std::to_string(r.gameMode) + ", the game has 0 to " +
                       std::to_string(kMaxGameMode));
    // kNoComputer is let through by itself; any other value has to be a level.
    if (r.computerLevel != kNoComputer && r.computerLevel > kMaxComputerLevel)
        return corrupt("computer level out of range: " + std::to_string(r.computerLevel) +
                       ", the game has 0 to " + std::to_string(kMaxComputerLevel));
    // Before a mode is chosen the settings' opponent plays: mode 0 may have one.
    if (r.computerLevel != kNoComputer && r.gameMode != kComputerMode && r.gameMode != 0)
        return corrupt("a computer level in a match of game mode " + std::to_string(r.gameMode) +
                       ", which has no computer player");
    // The last ending each format may hold: Interrupted from 5, Quit in 3 and 4, InProgress in 1
    // and 2. The range test relies on MatchEnd's values being in this order.
    const auto lastEnd = static_cast<std::uint32_t>(version >= kListedStartVersion ? MatchEnd::Interrupted
                                                    : version >= kTurnsVersion   ? MatchEnd::Quit
                                                                                 : MatchEnd::InProgress);
    if (end < static_cast<std::uint32_t>(MatchEnd::GameOver) || end > lastEnd)
        return corrupt("match end out of range");
    r.end = static_cast<MatchEnd>(end);
    if (r.startTime < 0 || r.startTime > kLatestStartTime)
        return corrupt("start time out of range");
    if (r.ticks < 1 || r.ticks > kMaxTicks)
        return corrupt("tick count out of range");
    // Whole hours, rounded down: 90000000 ms is reported as 25 hours.
    const auto tooLong = [&error](std::int64_t ms)
    {
        error = "too long (" + std::to_string(ms / 3600000) + " hours of play; a replay holds at most " +
                std::to_string(kMaxPlayMilliseconds / 3600000) + ")";
        return false;
    };
    if (declaredMs < 0)
        return corrupt("play time out of range");
    if (declaredMs > kMaxPlayMilliseconds)
        return tooLong(declaredMs);
    // Starting from 0 makes the ticks rise strictly from 1 on: a turn at tick 0, the same tick
    // twice, or one past the last tick is refused.
    std::uint32_t previous = 0;
    for (const TurnHash& turn : r.turnHashes)
    {
        if (turn.tick <= previous || turn.tick > r.ticks)
            return corrupt("turn hashes out of order");
        previous = turn.tick;
    }

    // Every tick read once here, so a player never meets a bad one midway.
    TickStreamReader ticks(stream, streamSize, r.ticks, LongestTick(version));
    std::int32_t ms = 0;
    TickCommand command;
    // The commands are thrown away; the walk is for the checks and the sum. Next returns false at
    // the end as well as on a bad record, so Error() has to tell the two apart.
    while (ticks.Next(ms, command))
    {
    }
    if (!ticks.Error().empty())
        return corrupt("ticks: " + ticks.Error());
    // The sum of the ticks is what the record keeps; the declared time only let a long file be
    // refused before the walk.
    r.playMilliseconds = ticks.Milliseconds();
    if (r.playMilliseconds > kMaxPlayMilliseconds)
        return tooLong(r.playMilliseconds);
    if (version >= kTurnsVersion && r.playMilliseconds != declaredMs)
        return corrupt("its play time does not add up");
    // A copy, still in its packed form, because stream points into the caller's buffer.
    r.stream.assign(stream, stream + streamSize);
    record = std::move(r);
    return true;
}

bool ReplayFile::Load(const std::string& path, MatchRecord& record, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!SafeFile::Read(path, kMaxFileBytes, bytes, error))
        return false;
    return Decode(bytes.data(), bytes.size(), record, error);
}

// Does not look at the checksum, so a date can come from a file Decode would refuse. startTime is
// written before the range test; use it only when the result is true.
bool ReplayFile::ReadStartTime(const std::string& path, std::int64_t& startTime)
{
    // Magic, version, body length, mode, end, then the start time.
    constexpr std::size_t startTimeAt = kPreamble + 2;
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Needs just the first 24 bytes: 14 of preamble, one each for mode and end, and 8 of time.
    // These stand at the same place in all formats.
    if (!SafeFile::ReadStart(path, startTimeAt + 8, bytes, error) || bytes.size() < startTimeAt + 8 ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    BinaryReader in(bytes.data() + sizeof kMagic, bytes.size() - sizeof kMagic);
    const std::uint32_t version = in.U16();
    // From behind the version, 16 - 8 - 2 = 6 bytes: the body length, the mode and the end.
    in.Skip(startTimeAt - sizeof kMagic - 2);
    startTime = in.I64();
    return version >= 1 && version <= kVersion && startTime >= 0 && startTime <= kLatestStartTime;
}

bool ReplayFile::Save(const std::string& path, const MatchRecord& record, std::string& error, bool* exists)
{
    return SafeFile::Write(path, Encode(record), error,
                           exists ? SafeFile::Replace::No : SafeFile::Replace::Yes, exists);
}
