#pragma once

#include "BinaryReader.h"
#include "GameConstants.h"
#include "TickCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads back what TickStreamWriter wrote, exactly the declared number of
// ticks; anything malformed ends it with a one-line reason.
class TickStreamReader
{
public:
    // Ticks longer than longestMs (or negative) are malformed.
    TickStreamReader(const std::uint8_t* data, std::size_t size, std::uint32_t ticks,
                     std::int32_t longestMs = kMaxTickMilliseconds);

    // The next tick; false at the end or at a malformed record (Error()
    // then says which).
    bool Next(std::int32_t& ms, TickCommand& command);
    // Empty unless the stream was malformed.
    const std::string& Error() const { return error; }
    // The lengths of the ticks read so far, added up.
    std::int64_t Milliseconds() const { return milliseconds; }

private:
    bool Fail(const char* reason);
    bool ReadEvents(TickCommand& command);

    BinaryReader in;
    std::uint32_t remaining;
    std::int32_t longestMs;
    std::int32_t lastMs;
    std::int64_t milliseconds = 0;
    std::uint8_t runKeys = 0;
    std::uint32_t runLeft = 0;
    std::string error;
};
