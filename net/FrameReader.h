#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Cuts a byte stream into frames, each a 16-bit little-endian length and
// that many bytes. Holds at most one frame's bytes: a frame longer than the
// limit is skipped as it streams past (and reported once), so a peer can
// never make the buffer grow.
class FrameReader
{
public:
    explicit FrameReader(std::size_t maxFrame);

    // Appends the frame's length prefix and bytes to out (payload up to
    // 65535 bytes).
    static void Write(const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& out);

    // Takes in bytes as they arrive; calls frame(data, size) for each whole
    // frame and dropped(reason) for each skipped one.
    template <typename OnFrame, typename OnDropped>
    void Feed(const std::uint8_t* data, std::size_t size, OnFrame&& frame, OnDropped&& dropped)
    {
        while (size > 0)
        {
            const std::size_t used = Step(data, size);
            data += used;
            size -= used;
            if (ready)
            {
                ready = false;
                frame(buffer.data(), buffer.size());
                buffer.clear();
            }
            if (!droppedReason.empty())
            {
                dropped(droppedReason);
                droppedReason.clear();
            }
        }
    }
    std::size_t Buffered() const { return buffer.size(); }

private:
    std::size_t Step(const std::uint8_t* data, std::size_t size);

    std::size_t maxFrame;
    std::vector<std::uint8_t> buffer;
    std::uint8_t header[2] = {0, 0};
    std::size_t headerBytes = 0;
    std::size_t expected = 0;
    std::size_t skipping = 0;
    bool ready = false;
    std::string droppedReason;
};
