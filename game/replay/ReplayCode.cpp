/*
 * Carries a replay file through a line of chat text and back. Encoding puts the file's length, its
 * zlib stream and a CRC-32 into one payload and spells that six bits to a character. Decoding
 * undoes this in an order that puts the cheap refusals first: text length, version in the prefix,
 * alphabet, checksum, claimed length, and only then the inflating. A step that fails returns false
 * with the reason in error. What comes out is only bytes, so LoadFileOrCode still hands them to
 * ReplayFile::Decode to be judged as a replay.
 */
#include "ReplayCode.h"

#include "BinaryReader.h"
#include "ReplayFile.h"
#include "SafeFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The newest version Decode accepts. The digits in kPrefix have to name a version it takes, since
// VersionOf reads them back from every code Encode makes.
constexpr std::uint32_t kCodeVersion = 1;
// Length in front, CRC-32 behind, and the shortest zlib stream between.
constexpr std::size_t kSmallestPayload = 4 + 8 + 4;
// Inflated this much at a time into the one buffer reserved for the length
// the code claims (at most a replay file's size): its pages are only used
// as the data fills them, and it never moves.
constexpr std::size_t kInflateStep = 64u << 10;

// Turns kAlphabet around at compile time: 'A' gives 0, 'a' gives 26, '_' gives 63, and -1 marks a
// character outside the alphabet. The index goes through unsigned char because a plain char may be
// negative.
constexpr std::array<std::int8_t, 256> DecodeTable()
{
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> kDecode = DecodeTable();

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// zlib takes the size as a uInt, so a larger buffer goes in pieces of at most 1 GiB with the
// running value handed from one to the next; the result is the same as in one call.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0)
    {
        const uInt part = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, data, part);
        data += part;
        size -= part;
    }
    return static_cast<std::uint32_t>(crc);
}

// "jaxo", digits, "_": the digits' value, else 0.
std::uint32_t VersionOf(std::string_view text, std::size_t& bodyAt)
{
    constexpr std::string_view stem = "jaxo";
    if (!text.starts_with(stem))
        return 0;
    std::uint32_t version = 0;
    std::size_t i = stem.size();
    // At most six digits are read, so the value cannot overflow; a seventh stands where "_" must
    // be and gives 0. "jaxo12_" gives 12 with bodyAt 7.
    for (; i < text.size() && i < stem.size() + 6 && text[i] >= '0' && text[i] <= '9'; ++i)
        version = version * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (i == stem.size() || i >= text.size() || text[i] != '_')
        return 0;
    bodyAt = i + 1;
    return version;
}

bool FromBase64(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    // Four characters make three bytes; the 3 more cover a last group that is not full.
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int held = 0;
    bool padding = false;
    for (const char c : text)
    {
        if (IsSpace(c))
            continue;
        if (c == '=')
        {
            // After the first "=" only spaces and more "=" may follow; a letter behind it is
            // refused below.
            padding = true;
            continue;
        }
        const int value = kDecode[static_cast<unsigned char>(c)];
        if (value < 0 || padding)
        {
            error = "damaged (a character that is not in a replay code)";
            return false;
        }
        // Only the lowest held bits still count, so older ones may fall off the top. "TW" is 19
        // and 22: bits becomes 1238 with 12 held, 1238 >> 4 gives the byte 77, and 4 bits wait for
        // the next character.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8)
        {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    // Six bits left over cannot end a code.
    if (held >= 6)
    {
        error = "damaged (cut short or mistyped)";
        return false;
    }
    // Two or four bits left over are the fill of Encode's last character and are dropped.
    return true;
}

// On success file holds exactly length bytes. Decode has bounded both sizes before: the text's
// limit keeps the packed data far below what avail_in can hold, and length is at most a replay
// file's.
bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t length, std::vector<std::uint8_t>& file,
             std::string& error)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
    {
        error = "cannot be unpacked (out of memory)";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    file.clear();
    file.reserve(length + 1);
    int status = Z_OK;
    while (status == Z_OK)
    {
        // With a length of 100000 the first round offers 65536 bytes and, once they are full, the
        // second 34465, which is one past the claim.
        const std::size_t have = file.size();
        // One byte more than it claims, to see a stream that runs past it.
        const std::size_t room = std::min(kInflateStep, length + 1 - have);
        // All length + 1 bytes are full and the stream has not ended; the size test below refuses
        // it.
        if (room == 0)
            break;
        file.resize(have + room);
        stream.next_out = file.data() + have;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the part zlib did not fill, so that size() is the count of bytes unpacked so
        // far.
        file.resize(have + room - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    const bool ended = status == Z_STREAM_END;
    // Input left over after the stream's end would be bytes the unpacking never looked at, so it
    // is refused too.
    const bool allUsed = stream.avail_in == 0;
    inflateEnd(&stream);
    if (file.size() > length || (ended && !allUsed))
        error = "corrupt (it unpacks to more than it says)";
    else if (!ended && status != Z_OK && status != Z_BUF_ERROR)
        error = "corrupt (its packed data is damaged)";
    else if (!ended || file.size() != length)
        error = "corrupt (it unpacks to less than it says)";
    else
        return true;
    file.clear();
    return false;
}

// Low byte first, as BinaryWriter writes it.
void PutU32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// Gives an empty string when zlib cannot pack the file.
std::string ReplayCode::Encode(const std::vector<std::uint8_t>& file)
{
    // The worst case going in; compress2 replaces it with the size really used, and the payload is
    // then cut to that so the CRC sits directly behind the packed bytes.
    uLongf packedSize = compressBound(static_cast<uLong>(file.size()));
    // Sized once and filled in place: a vector grown around the packed part makes
    // GCC's -O3 build warn of an overflow that is not there.
    std::vector<std::uint8_t> payload(4 + packedSize + 4);
    PutU32(payload.data(), static_cast<std::uint32_t>(file.size()));
    if (compress2(payload.data() + 4, &packedSize, file.data(), static_cast<uLong>(file.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    payload.resize(4 + packedSize + 4);
    PutU32(payload.data() + 4 + packedSize, Crc(payload.data(), 4 + packedSize));

    std::string text(kPrefix);
    text.reserve(text.size() + (payload.size() + 2) / 3 * 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : payload)
    {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6)
        {
            held -= 6;
            // A first byte of 77 gives 77 >> 2 = 19, 'T', and its low two bits wait for the next
            // byte.
            text.push_back(kAlphabet[(bits >> held) & 63]);
        }
    }
    // The last two or four bits move to the top of a final character with zeros below them: 01
    // becomes 010000, 'Q'. No "=" is written.
    if (held > 0)
        text.push_back(kAlphabet[(bits << (6 - held)) & 63]);
    return text;
}

// A version newer than kCodeVersion still counts as a code, so the player gets Decode's message
// about it and not one about a missing file.
bool ReplayCode::LooksLikeCode(std::string_view text)
{
    std::size_t bodyAt = 0;
    return VersionOf(Trimmed(text), bodyAt) != 0;
}

bool ReplayCode::Decode(std::string_view text, std::vector<std::uint8_t>& file, std::string& error)
{
    file.clear();
    text = Trimmed(text);
    if (text.size() > kMaxChars)
    {
        error = "too long for a replay code (" + std::to_string(text.size()) + " characters, at most " +
                std::to_string(kMaxChars) + ")";
        return false;
    }
    std::size_t bodyAt = 0;
    const std::uint32_t version = VersionOf(text, bodyAt);
    if (version == 0)
    {
        error = "not a Jaxo replay code (one begins with " + std::string(kPrefix) + ")";
        return false;
    }
    // Checked before the body is touched, because another version may lay it out differently.
    if (version > kCodeVersion)
    {
        error = "made by a newer Jaxo (replay code version " + std::to_string(version) + ", this one reads " +
                std::to_string(kCodeVersion) + ")";
        return false;
    }
    std::vector<std::uint8_t> payload;
    if (!FromBase64(text.substr(bodyAt), payload, error))
        return false;
    // Also keeps the subtractions of 4 and 8 below from wrapping around.
    if (payload.size() < kSmallestPayload)
    {
        error = "damaged (too short for a replay code)";
        return false;
    }
    BinaryReader tail(payload.data() + payload.size() - 4, 4);
    if (tail.U32() != Crc(payload.data(), payload.size() - 4))
    {
        error = "damaged (its checksum does not match: cut short or mistyped?)";
        return false;
    }
    BinaryReader head(payload.data(), payload.size());
    const std::size_t length = head.U32();
    // Must come before Inflate, which reserves as much memory as the code claims.
    if (length > ReplayFile::kMaxFileBytes)
    {
        error = "too large (it unpacks to " + std::to_string(length) + " bytes; a replay holds at most " +
                std::to_string(ReplayFile::kMaxFileBytes) + ")";
        return false;
    }
    return Inflate(payload.data() + 4, payload.size() - 8, length, file, error);
}

bool ReplayCode::LoadFileOrCode(const std::string& argument, MatchRecord& record, std::string& what,
                                std::string& error)
{
    if (!LooksLikeCode(argument))
    {
        // Set before loading, so a message about a failure can name the file as well.
        what = SafeFile::Escaped(argument);
        return ReplayFile::Load(argument, record, error);
    }
    what = "the replay code";
    std::vector<std::uint8_t> file;
    return Decode(argument, file, error) && ReplayFile::Decode(file.data(), file.size(), record, error);
}
