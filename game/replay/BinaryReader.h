#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Reads what BinaryWriter wrote from a byte range it never passes. Running
// out of bytes or a malformed number sets Failed(); the reads then give 0,
// so a caller checks once after a group of fields.
class BinaryReader
{
public:
    BinaryReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Failed() const { return failed; }
    std::size_t Offset() const { return offset; }
    std::size_t Remaining() const { return size - offset; }
    bool AtEnd() const { return offset == size; }

    std::uint32_t U8() { return static_cast<std::uint32_t>(Fixed(1)); }
    std::uint32_t U16() { return static_cast<std::uint32_t>(Fixed(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Fixed(4)); }
    std::uint64_t U64() { return Fixed(8); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    float Float() { return std::bit_cast<float>(U32()); }
    // Anything but 0 or 1 is malformed.
    bool Bool()
    {
        const std::uint32_t b = U8();
        if (b > 1)
            failed = true;
        return b == 1;
    }
    // At most maxBytes bytes (a longer number is malformed).
    std::uint64_t Varint(int maxBytes = 10)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < maxBytes && !failed; ++i)
        {
            const std::uint64_t b = U8();
            v |= (b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0)
                return v;
        }
        failed = true;
        return 0;
    }
    std::int64_t SignedVarint(int maxBytes = 10)
    {
        const std::uint64_t v = Varint(maxBytes);
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    const std::uint8_t* Skip(std::size_t count)
    {
        if (failed || count > Remaining())
        {
            failed = true;
            return nullptr;
        }
        const std::uint8_t* at = data + offset;
        offset += count;
        return at;
    }

private:
    std::uint64_t Fixed(int bytes)
    {
        const std::uint8_t* at = Skip(static_cast<std::size_t>(bytes));
        if (!at)
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
        return v;
    }

    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
    bool failed = false;
};
