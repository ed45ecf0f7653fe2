#pragma once

#include "MatchRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The replay file: magic, format version, body length, the body (mode, end,
// start time, tick count, the start state, the tick stream, the final hash)
// and a checksum (StateHash) of everything before it, little-endian. A file
// is outside input: every field is checked, and anything wrong gives a
// one-line reason instead of a record.
class ReplayFile
{
public:
    // 1: the first; 2: ticks may hold the SkipMove event (Enter). Both
    // share one layout, so a format 1 file reads as it always did.
    static constexpr std::uint16_t kVersion = 2;
    // About seven hours of 25 ms ticks: a verification never runs long.
    static constexpr std::uint32_t kMaxTicks = 1000000;
    static constexpr std::uint8_t kMaxGameMode = 15;
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    static std::vector<std::uint8_t> Encode(const MatchRecord& record);
    static bool Decode(const std::uint8_t* data, std::size_t size, MatchRecord& record, std::string& error);

    static bool Load(const std::string& path, MatchRecord& record, std::string& error);
    // Through a temporary file renamed into place, so a crash never leaves
    // half a replay under the name.
    static bool Save(const std::string& path, const MatchRecord& record, std::string& error);
};
