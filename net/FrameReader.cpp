/*
 * Step moves through header, body and skipping, one piece per call, and leaves its outcome in
 * ready or droppedReason for Feed to act on.
 */
#include "FrameReader.h"

#include <algorithm>

FrameReader::FrameReader(std::size_t maxFrame) : maxFrame(maxFrame)
{
    buffer.reserve(maxFrame);
}

void FrameReader::Write(const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& out)
{
    // The prefix has 16 bits, so a longer payload is cut to 65535 bytes. A size of 300 is written
    // as 0x2c, 0x01.
    const std::size_t size = std::min<std::size_t>(payload.size(), 0xffff);
    out.push_back(static_cast<std::uint8_t>(size & 0xff));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.insert(out.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(size));
}

// Uses at least one byte per call, or Feed would loop forever.
std::size_t FrameReader::Step(const std::uint8_t* data, std::size_t size)
{
    if (skipping > 0)
    {
        const std::size_t n = std::min(skipping, size);
        skipping -= n;
        return n;
    }
    if (headerBytes < 2)
    {
        header[headerBytes++] = data[0];
        if (headerBytes < 2)
            return 1;
        expected = static_cast<std::size_t>(header[0]) | static_cast<std::size_t>(header[1]) << 8;
        // Back to 0 for a dropped frame, so the next bytes after any skipping are read as a
        // header.
        headerBytes = expected == 0 || expected > maxFrame ? 0 : 2;
        if (expected == 0)
            droppedReason = "empty frame";
        else if (expected > maxFrame)
        {
            droppedReason = "oversized frame (" + std::to_string(expected) + " bytes)";
            skipping = expected;
        }
        return 1;
    }
    const std::size_t n = std::min(expected - buffer.size(), size);
    buffer.insert(buffer.end(), data, data + n);
    if (buffer.size() == expected)
    {
        ready = true;
        headerBytes = 0;
    }
    return n;
}
