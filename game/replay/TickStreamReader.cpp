/*
 * Unpacks a tick stream, one tick for each call of Next. A record can lean on what came before it:
 * the length carries over from tick to tick, and a run gives its keys to several ticks without
 * further bytes. A failure is final, keeping its first reason, and the caller reads Error() once
 * Next has returned false.
 */
#include "TickStreamReader.h"

#include "GameConstants.h"
#include "TickStreamWriter.h"

#include <cmath>

// lastMs starts at the normal tick, so a first record that states no length still has one.
TickStreamReader::TickStreamReader(const std::uint8_t* data, std::size_t size, std::uint32_t ticks,
                                   std::int32_t longestMs)
    : in(data, size), remaining(ticks), longestMs(longestMs), lastMs(kTickMilliseconds)
{
}

bool TickStreamReader::Fail(const char* reason)
{
    if (error.empty())
        error = reason;
    remaining = 0;
    runLeft = 0;
    return false;
}

bool TickStreamReader::Next(std::int32_t& ms, TickCommand& command)
{
    command = TickCommand();
    if (!error.empty())
        return false;
    // The last tick must use up the stream; only then does Next return false without an error.
    if (remaining == 0)
        return in.AtEnd() ? false : Fail("bytes after the last tick");
    --remaining;
    if (runLeft > 0)
    {
        --runLeft;
        ms = lastMs;
        milliseconds += ms;
        command.keys = runKeys;
        return true;
    }
    if (in.AtEnd())
        return Fail("tick stream ends early");
    const std::uint32_t record = in.U8();
    command.keys = static_cast<std::uint8_t>(record & TickStreamWriter::kKeyMask);
    const std::uint32_t kind = record >> TickStreamWriter::kKindShift;
    if (kind == TickStreamWriter::KindLength || kind == TickStreamWriter::KindEvents)
    {
        // Five bytes hold any difference of two 32-bit lengths.
        const std::int64_t next = static_cast<std::int64_t>(lastMs) + in.SignedVarint(5);
        // After a tick of 25 ms a difference of 5 gives 30; one of -26 gives -1 and is refused.
        if (in.Failed() || next < 0 || next > longestMs)
            return Fail("tick length out of range");
        lastMs = static_cast<std::int32_t>(next);
    }
    else if (kind == TickStreamWriter::KindRun)
    {
        // The number stored is one less than the ticks that follow this one: 3 means 4 more, 5 in
        // all. This tick is already off remaining, so a run may fill it exactly.
        const std::uint64_t more = in.Varint(5) + 1;
        if (in.Failed() || more > remaining)
            return Fail("more ticks than declared");
        runKeys = command.keys;
        runLeft = static_cast<std::uint32_t>(more);
    }
    else if (kind != TickStreamWriter::KindSame)
        return Fail("unknown tick record");
    // The events stand behind the length difference, so they can be read only now.
    if (kind == TickStreamWriter::KindEvents && !ReadEvents(command))
        return false;
    ms = lastMs;
    milliseconds += ms;
    return true;
}

bool TickStreamReader::ReadEvents(TickCommand& command)
{
    const std::uint32_t count = in.U8();
    // The upper limit also keeps the index into command.events within bounds, as Next hands over a
    // new command.
    if (in.Failed() || count < 1 || count > kMaxTickEvents)
        return Fail("event count out of range");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t type = in.U8();
        if (in.Failed() || type < 1 || type > static_cast<std::uint32_t>(kLastCommandType))
            return Fail("unknown event");
        CommandEvent& event = command.events[command.eventCount++];
        event.type = static_cast<CommandType>(type);
        if (TickStreamWriter::CarriesPoint(event.type))
        {
            event.x = in.Float();
            event.y = in.Float();
            // A NaN would slip through the comparisons with the largest coordinate, so finiteness
            // is tested separately.
            if (in.Failed() || !std::isfinite(event.x) || !std::isfinite(event.y) ||
                std::fabs(event.x) > kLargestCoordinate || std::fabs(event.y) > kLargestCoordinate)
                return Fail("event point out of range");
        }
    }
    return true;
}
