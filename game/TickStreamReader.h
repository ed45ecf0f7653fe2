#pragma once

#include "BinaryReader.h"
#include "TickCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads back what TickStreamWriter wrote, exactly the declared number of
// ticks; anything malformed ends it with a one-line reason.
class TickStreamReader
{
public:
    TickStreamReader(const std::uint8_t* data, std::size_t size, std::uint32_t ticks);

    // The next tick; false at the end or at a malformed record (Error()
    // then says which).
    bool Next(std::int32_t& ms, TickCommand& command);
    // Empty unless the stream was malformed.
    const std::string& Error() const { return error; }

private:
    bool Fail(const char* reason);
    bool ReadEvents(TickCommand& command);

    BinaryReader in;
    std::uint32_t remaining;
    std::int32_t lastMs;
    std::uint8_t runKeys = 0;
    std::uint32_t runLeft = 0;
    std::string error;
};
