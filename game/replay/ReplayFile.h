#pragma once

#include "MatchRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The replay file: magic, format version, body length, the body (mode, end,
// start time, tick count, play time, the start state, the tick stream, the
// turns' hashes, the final hash, from format 4 the computer's level and
// seed) and a checksum (StateHash) of everything
// before it, little-endian. A file is outside input: every field is checked,
// and anything wrong gives a one-line reason instead of a record.
//
// Formats 1 and 2 had no play time (it is added up from the ticks), no
// turns' hashes, no Quit ending, and ticks of any length; they are still read.
class ReplayFile
{
public:
    // 1: the first; 2: ticks may hold the SkipMove event (Enter), in the
    // same layout; 3: the play time, the turns' hashes, the Quit ending and
    // ticks of at most kMaxTickMilliseconds; 4: the game turns with its own
    // sine and cosine, so a match recorded before may end elsewhere, and the
    // body ends with the computer player's level and seed; 5: the start
    // state is the world's one list of fields (WorldState.h), as long as it
    // says, so nothing the world holds is left out of it; it may end
    // Interrupted (kept from the journal of a game that died); 6: that list
    // begins with the match's choices (level, seed, wind) and the wind's turn.
    static constexpr std::uint16_t kVersion = 6;
    static constexpr std::uint16_t kTurnsVersion = 3;
    static constexpr std::uint16_t kFirstOwnTrigonometry = 4;
    static constexpr std::uint16_t kListedStartVersion = 5;
    static constexpr std::uint16_t kChoicesVersion = 6;
    // About seven hours of 25 ms ticks: a verification never runs long.
    static constexpr std::uint32_t kMaxTicks = 1000000;
    // A day of play; a file that says more is refused before any of it is played.
    static constexpr std::int64_t kMaxPlayMilliseconds = 24ll * 60 * 60 * 1000;
    // The modes the game records: 0 none chosen, 1 two people, 2 against
    // the computer, 3 a network match.
    static constexpr std::uint8_t kMaxGameMode = 3;
    static constexpr std::uint8_t kComputerMode = 2;
    // Easy to expert, as ComputerLevel numbers them.
    static constexpr std::uint8_t kMaxComputerLevel = 3;
    // Read whole: a reader holds at most about twice this.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // The mode a GameMode event's number names (0 for any not a mode).
    static std::uint8_t ModeOf(float number)
    {
        return number >= 0.0f && number <= kMaxGameMode ? static_cast<std::uint8_t>(number) : 0;
    }
    // The longest tick a file of that format may hold.
    static std::int32_t LongestTick(std::uint32_t version);

    static std::vector<std::uint8_t> Encode(const MatchRecord& record);
    static bool Decode(const std::uint8_t* data, std::size_t size, MatchRecord& record, std::string& error);

    static bool Load(const std::string& path, MatchRecord& record, std::string& error);
    // Only the start time, from the header of a replay file of any known
    // format; false for anything else.
    static bool ReadStartTime(const std::string& path, std::int64_t& startTime);
    // Through a temporary file renamed into place, so a crash never leaves
    // half a replay under the name. Given `exists`, a file already there is
    // kept and `exists` set instead.
    static bool Save(const std::string& path, const MatchRecord& record, std::string& error,
                     bool* exists = nullptr);
};
