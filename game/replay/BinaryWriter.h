/*
 * Turns numbers into bytes at the end of a vector the caller owns, which must outlive the writer.
 * Signed values and floats pass through unsigned ones of the same width, so their bits survive for
 * BinaryReader to restore.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

// Appends little-endian values to a byte buffer (replay files).
class BinaryWriter
{
public:
    explicit BinaryWriter(std::vector<std::uint8_t>& out) : out(out) {}

    void U8(std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) { Fixed(v, 2); }
    void U32(std::uint32_t v) { Fixed(v, 4); }
    void U64(std::uint64_t v) { Fixed(v, 8); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    void Float(float f) { U32(std::bit_cast<std::uint32_t>(f)); }
    void Bool(bool b) { U8(b ? 1 : 0); }
    // 7 bits a byte, low first.
    void Varint(std::uint64_t v)
    {
        while (v >= 0x80)
        {
            // The high bit says another byte follows: 300 becomes 0xAC, 0x02.
            U8(static_cast<std::uint32_t>(v & 0x7f) | 0x80);
            v >>= 7;
        }
        U8(static_cast<std::uint32_t>(v));
    }
    // Small magnitudes of either sign in few bytes.
    void SignedVarint(std::int64_t v)
    {
        // The sign moves to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3.
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }

private:
    void Fixed(std::uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t>& out;
};
