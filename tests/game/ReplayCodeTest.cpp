/*
 * Checks the text form of a replay: packed bytes with their length and checksum, spelled in 64
 * characters after a prefix. SampleFile gives a real replay file, and Deflated, PutU32 and Code
 * build a code by hand, apart from the encoder under test, so the tests can compare the two and
 * also make codes that lie about their content. Refusals are expected to leave the output empty
 * and give a one-line reason. The last test goes through the loader that takes a code or a file
 * name.
 */
#include "ReplayCode.h"
#include "ReplayFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives empty bytes, not an error, which is why the first test checks
// the size before it goes on.
Bytes SampleFile()
{
    std::ifstream in(JAXO_SOURCE_DIR "/tests/game/data/format-1-match.jaxo-replay", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Deflated(const Bytes& data)
{
    // zlib needs room for the worst case up front and writes the true size back into size. Level 9
    // matters: the first test compares this packing with the encoder's byte for byte.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
    packed.resize(size);
    return packed;
}

void PutU32(Bytes& out, std::uint32_t v)
{
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A well-formed code around whatever length and packed bytes a hostile
// writer chose: its checksum holds, so only the later checks can refuse it.
std::string Code(std::uint32_t length, const Bytes& packed)
{
    Bytes payload;
    PutU32(payload, length);
    payload.insert(payload.end(), packed.begin(), packed.end());
    PutU32(payload, static_cast<std::uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size()))));
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text = "jaxo1_";
    std::uint32_t bits = 0;
    int held = 0;
    // Three bytes make four characters; up to four bits wait in held for the next byte. The bytes
    // ff 00 give "_" (63), then "w" (48) with four bits left, which the code after the loop pads
    // with zeros into "A".
    for (std::uint8_t b : payload)
    {
        bits = (bits << 8) | b;
        for (held += 8; held >= 6; held -= 6)
            text.push_back(alphabet[(bits >> (held - 6)) & 63]);
    }
    if (held > 0)
        text.push_back(alphabet[(bits << (6 - held)) & 63]);
    return text;
}

TEST(ReplayCode, SurvivesAChatsWrappingAndStaysInItsAlphabet)
{
    const Bytes file = SampleFile();
    ASSERT_GT(file.size(), 100u);
    const std::string code = ReplayCode::Encode(file);
    EXPECT_EQ(code, Code(static_cast<std::uint32_t>(file.size()), Deflated(file)));
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_LT(code.size(), file.size());
    std::string wrapped = "  " + code + "\n";
    // The size is read again on each pass, as the inserts lengthen the text; position 70 gets a
    // space, 141 a line break.
    for (std::size_t at = 70; at < wrapped.size(); at += 71)
        wrapped.insert(at, at % 2 ? "\r\n" : " ");
    for (const std::string& text : {code, wrapped, code + "=="})
    {
        Bytes back;
        std::string error;
        EXPECT_TRUE(ReplayCode::Decode(text, back, error)) << error;
        EXPECT_EQ(back, file);
    }
}

// Each code a player may be handed: refused with a one-line reason.
TEST(ReplayCode, HostileCodesGiveOneLineReasons)
{
    const Bytes file = SampleFile();
    const std::string good = ReplayCode::Encode(file);
    std::string flipped = good;
    // Swapping in another letter of the alphabet keeps the code well formed, so the checksum is
    // what has to catch it.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    const auto length = static_cast<std::uint32_t>(file.size());
    const Bytes packed = Deflated(file);
    Bytes packedThenZero = packed;
    packedThenZero.push_back(0);
    struct Case
    {
        const char* name;
        std::string code;
        const char* reason;
    };
    // Eight characters are exactly six bytes, so that cut leaves a text of a possible length and
    // the checksum has to refuse it. The rows built with Code carry a fitting checksum and reach
    // the checks of length and packed data.
    const Case cases[] = {
        {"empty", "", "not a Jaxo replay code"},
        {"a word", "hello", "not a Jaxo replay code"},
        {"no version", "jaxo_AAAA", "not a Jaxo replay code"},
        {"a newer version", "jaxo2_" + good.substr(6), "newer Jaxo (replay code version 2"},
        {"one letter changed", flipped, "checksum does not match"},
        {"cut short", good.substr(0, good.size() - 9), "cut short"},
        {"cut short by whole groups", good.substr(0, good.size() - 8), "checksum does not match"},
        {"cut to its prefix", "jaxo1_", "too short"},
        {"one character too many", good + "A", "cut short or mistyped"},
        {"a stranger's character", good.substr(0, 20) + "!" + good.substr(20), "not in a replay code"},
        {"a control character", good.substr(0, 20) + "\x1b" + good.substr(20), "not in a replay code"},
        {"a file longer than any replay", Code(ReplayFile::kMaxFileBytes + 1, packed), "too large"},
        {"less than it unpacks to", Code(length - 1, packed), "more than it says"},
        {"a bomb", Code(1000, Deflated(Bytes(8u << 20, 0))), "more than it says"},
        {"more than it unpacks to", Code(length + 1, packed), "less than it says"},
        {"packed bytes cut short", Code(length, Bytes(packed.begin(), packed.end() - 5)),
         "less than it says"},
        {"bytes after the packed ones", Code(length, packedThenZero), "more than it says"},
        {"packed garbage", Code(length, Bytes(200, 0xa5)), "packed data is damaged"},
        {"longer than any code", "jaxo1_" + std::string(ReplayCode::kMaxChars, 'A'), "too long"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes back;
        std::string error;
        EXPECT_FALSE(ReplayCode::Decode(c.code, back, error));
        EXPECT_TRUE(back.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(ReplayCode, LoadsACodeOrElseAFileByName)
{
    const Bytes file = SampleFile();
    MatchRecord fromFile;
    MatchRecord fromCode;
    std::string what;
    std::string error;
    ASSERT_TRUE(ReplayCode::LoadFileOrCode(JAXO_SOURCE_DIR "/tests/game/data/format-1-match.jaxo-replay",
                                           fromFile, what, error))
        << error;
    EXPECT_NE(what.find("format-1-match"), std::string::npos);
    ASSERT_TRUE(ReplayCode::LoadFileOrCode(" " + ReplayCode::Encode(file) + "\n", fromCode, what, error))
        << error;
    EXPECT_EQ(what, "the replay code");
    EXPECT_EQ(ReplayFile::Encode(fromCode), ReplayFile::Encode(fromFile));

    // A sound code of something else is refused as such a file is.
    const std::string text = "not a replay at all";
    EXPECT_FALSE(ReplayCode::LoadFileOrCode(ReplayCode::Encode(Bytes(text.begin(), text.end())), fromCode,
                                            what, error));
    EXPECT_NE(error.find("not a Jaxo replay file"), std::string::npos) << error;
    // The prefix stands inside a path here, not at its start, so the text has to be taken as a
    // file name.
    EXPECT_FALSE(ReplayCode::LoadFileOrCode("/nonexistent/jaxo1_x", fromCode, what, error));
    EXPECT_EQ(what, "/nonexistent/jaxo1_x");
}

} // namespace
