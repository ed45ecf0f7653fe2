#pragma once

#include "TickCommand.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes a match's ticks compactly: each record is one byte of the held
// keys (low 5 bits) and a kind (high 3 bits). Runs of ticks with the same
// keys and length and no events take one record; a length is written only
// when it changes, as the difference from the one before (a first tick's
// from kTickMilliseconds). Event points keep their exact float bits.
class TickStreamWriter
{
public:
    enum Kind : std::uint8_t
    {
        // One tick as long as the one before.
        KindSame = 0,
        // A varint n: n + 2 ticks as long as the one before.
        KindRun = 1,
        // One tick, its length a signed varint difference.
        KindLength = 2,
        // One tick, the length difference, an event count (1-8) and the
        // events: a type byte, with the point as two floats where it has one.
        KindEvents = 3,
    };
    static constexpr int kKindShift = 5;
    static constexpr std::uint8_t kKeyMask = (1 << kKindShift) - 1;

    // The buffer is reserved up front, so recording allocates nothing per
    // tick; a longer match doubles it now and then.
    explicit TickStreamWriter(std::size_t reserve = 64 * 1024);

    void Clear();
    void Append(std::int32_t ms, const TickCommand& command);
    std::uint32_t Ticks() const { return ticks; }
    // The bytes written so far, less the run under way (a few bytes).
    std::size_t Size() const { return bytes.size(); }
    // The encoded ticks so far, the run under way included.
    std::vector<std::uint8_t> Bytes() const;
    // What a journal appends: the bytes written from `from` on (they never
    // change again), and the run under way (which later ticks may lengthen).
    void Since(std::size_t from, std::vector<std::uint8_t>& written, std::vector<std::uint8_t>& run) const;

    // The event types that carry a world point (or a size, or a mode number).
    static bool CarriesPoint(CommandType type);

private:
    static void WriteRun(std::vector<std::uint8_t>& out, std::int32_t& lastMs, std::uint8_t keys,
                         std::int32_t ms, std::uint32_t count);

    std::vector<std::uint8_t> bytes;
    std::int32_t lastMs = 0;
    std::uint8_t runKeys = 0;
    std::int32_t runMs = 0;
    std::uint32_t runCount = 0;
    std::uint32_t ticks = 0;
};
