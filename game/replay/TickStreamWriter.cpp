/*
 * Packs ticks into a byte buffer as they arrive. Append only counts a tick that repeats the one
 * before and has no events; WriteRun turns the count into records once a different tick, or one
 * with events, comes. The run still open lives in runKeys, runMs and runCount, outside bytes, and
 * Bytes and Since encode it on the side without closing it.
 */
#include "TickStreamWriter.h"

#include "BinaryWriter.h"
#include "GameConstants.h"

#include <algorithm>

TickStreamWriter::TickStreamWriter(std::size_t reserve)
{
    bytes.reserve(reserve);
    Clear();
}

void TickStreamWriter::Clear()
{
    bytes.clear();
    // runKeys and runMs may keep old values: with runCount at 0 nothing uses them.
    lastMs = kTickMilliseconds;
    runCount = 0;
    ticks = 0;
}

bool TickStreamWriter::CarriesPoint(CommandType type)
{
    switch (type)
    {
    case CommandType::AimPress:
    case CommandType::AimMove:
    case CommandType::AimRelease:
    case CommandType::ViewCentre:
    case CommandType::ViewZoom:
    case CommandType::GameMode:
        return true;
    default:
        return false;
    }
}

void TickStreamWriter::Append(std::int32_t ms, const TickCommand& command)
{
    ++ticks;
    const auto keys = static_cast<std::uint8_t>(command.keys & kKeyMask);
    if (command.eventCount == 0)
    {
        if (runCount > 0 && keys == runKeys && ms == runMs)
        {
            ++runCount;
            return;
        }
        WriteRun(bytes, lastMs, runKeys, runMs, runCount);
        runKeys = keys;
        runMs = ms;
        runCount = 1;
        return;
    }
    // The open run goes first: its ticks came earlier, and it may change lastMs, which the
    // difference below starts from.
    WriteRun(bytes, lastMs, runKeys, runMs, runCount);
    runCount = 0;
    BinaryWriter out(bytes);
    out.U8(keys | (KindEvents << kKindShift));
    out.SignedVarint(static_cast<std::int64_t>(ms) - lastMs);
    lastMs = ms;
    const int count = command.eventCount < kMaxTickEvents ? command.eventCount : kMaxTickEvents;
    out.U8(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const CommandEvent& event = command.events[i];
        out.U8(static_cast<std::uint32_t>(event.type));
        if (CarriesPoint(event.type))
        {
            out.Float(event.x);
            out.Float(event.y);
        }
    }
}

std::vector<std::uint8_t> TickStreamWriter::Bytes() const
{
    std::vector<std::uint8_t> out = bytes;
    // A copy, so that WriteRun leaves the member lastMs as the later real write needs it.
    std::int32_t last = lastMs;
    WriteRun(out, last, runKeys, runMs, runCount);
    return out;
}

void TickStreamWriter::Since(std::size_t from, std::vector<std::uint8_t>& written,
                             std::vector<std::uint8_t>& run) const
{
    written.assign(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())), bytes.end());
    run.clear();
    std::int32_t last = lastMs;
    WriteRun(run, last, runKeys, runMs, runCount);
}

// Five ticks of 25 ms after a length of 20 give a KindLength record with +5, then a KindRun
// holding 2 for the four left.
void TickStreamWriter::WriteRun(std::vector<std::uint8_t>& out, std::int32_t& lastMs, std::uint8_t keys,
                                std::int32_t ms, std::uint32_t count)
{
    if (count == 0)
        return;
    BinaryWriter w(out);
    if (ms != lastMs)
    {
        w.U8(keys | (KindLength << kKindShift));
        w.SignedVarint(static_cast<std::int64_t>(ms) - lastMs);
        lastMs = ms;
        --count;
    }
    if (count == 1)
        w.U8(keys | (KindSame << kKindShift));
    else if (count >= 2)
    {
        w.U8(keys | (KindRun << kKindShift));
        w.Varint(count - 2);
    }
}
