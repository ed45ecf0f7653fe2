/*
 * Turns the state a match starts from into stored bytes and back. In memory it is a
 * CWorldSnapshot; for storing, VisitWorldState leads WriteFields or ReadFields through the fields
 * of a world, so the order of that visit is the format. Read and ReadOld fill a scratch world with
 * silent sound, check what they got and only then Take it as a snapshot, so a failed read leaves
 * the previous start in place. ReadOld gets its fields through LegacyMatchStart instead of the
 * visit.
 */
#include "MatchStart.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "CGameInput.h"
#include "LegacyMatchStart.h"
#include "SilentSoundSystem.h"
#include "WorldState.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

// A text or name longer than this is no text of the game's.
constexpr std::size_t kMaxWords = 64;

// Picks the types stored as I32. bool is left out because the language counts it among the
// integers, and a 64-bit integer fails the size test, so WriteFields does not compile for a field
// of that type.
template <class T>
constexpr bool kWhole = std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) == 4;

// Writes each field of the list in its order: numbers little-endian, one
// byte for a truth or a state, words as their length and characters.
class WriteFields
{
public:
    static constexpr bool kPuts = false;
    explicit WriteFields(BinaryWriter& out) : out(out) {}

    // The type alone chooses the encoding, and ReadFields::Value must branch the same way. Bounds
    // are ignored here; they are enforced on reading.
    template <class T>
    void Value(const T& v, FieldUse, FieldBounds = {})
    {
        if constexpr (std::is_same_v<T, bool>)
            out.Bool(v);
        else if constexpr (std::is_same_v<T, float>)
            out.Float(v);
        else if constexpr (std::is_same_v<T, Vec3>)
        {
            out.Float(v.x);
            out.Float(v.y);
            out.Float(v.z);
        }
        else if constexpr (std::is_same_v<T, HZR_Color>)
            out.U32(v.GetARGB());
        else if constexpr (std::is_enum_v<T>)
            out.U8(static_cast<std::uint32_t>(v));
        else
        {
            static_assert(kWhole<T>, "a field of a kind the stored start does not know");
            out.I32(v);
        }
    }
    void Transform(const HZR_Transform& t)
    {
        Value(t.GetTranslation(), FieldUse::Hashed);
        Value(t.GetScale(), FieldUse::Hashed);
        out.Float(t.GetRotationRadians());
        Value(t.GetPivot(), FieldUse::Hashed);
    }
    void Text(const wchar_t* const& text) { Words(text); }
    void Name(const std::wstring& name) { Words(name); }
    // A bunch in play is stored as a true flag, which ReadFields::Bunch refuses, so such a world
    // can be written but not read back as a start.
    bool Bunch(const std::unique_ptr<CBanana>& bunch)
    {
        out.Bool(bunch != nullptr);
        return bunch != nullptr;
    }

    bool Choices() { return true; }

private:
    void Words(std::wstring_view words)
    {
        // Longer text is clipped to 64 characters, the most the reader takes. Each character goes
        // out as 32 bits, as wchar_t differs in size between platforms: three characters take 1 +
        // 12 bytes.
        const std::size_t length = std::min(words.size(), kMaxWords);
        out.U8(static_cast<std::uint32_t>(length));
        for (std::size_t i = 0; i < length; ++i)
            out.U32(static_cast<std::uint32_t>(words[i]));
    }

    BinaryWriter& out;
};

// Reads the fields back into a world made for the purpose, each within its
// bounds. A start has no bunch in play, and its texts are the ones every
// idle world shows: those are compared, not made.
class ReadFields
{
public:
    static constexpr bool kPuts = true;
    ReadFields(BinaryReader& in, bool withChoices) : in(in), withChoices(withChoices) {}

    template <class T>
    void Value(T& v, FieldUse, FieldBounds bounds = {})
    {
        // Counted before the read, so the third call reports "field 3 out of range"; a Vec3 counts
        // once.
        ++field;
        if constexpr (std::is_same_v<T, bool>)
            v = in.Bool();
        else if constexpr (std::is_same_v<T, float>)
            v = Number(in.Float(), bounds);
        else if constexpr (std::is_same_v<T, Vec3>)
        {
            v.x = Number(in.Float(), bounds);
            v.y = Number(in.Float(), bounds);
            v.z = Number(in.Float(), bounds);
        }
        else if constexpr (std::is_same_v<T, HZR_Color>)
        {
            // Alpha is the top byte, but FromRGBA takes it last: 0x80FF4020 gives red 255, green
            // 64, blue 32 and alpha 128.
            const std::uint32_t argb = in.U32();
            v = HZR_Color::FromRGBA(static_cast<int>((argb >> 16) & 0xffu),
                                    static_cast<int>((argb >> 8) & 0xffu), static_cast<int>(argb & 0xffu),
                                    static_cast<int>(argb >> 24));
        }
        else if constexpr (std::is_enum_v<T>)
            v = static_cast<T>(Whole(static_cast<std::int32_t>(in.U8()), bounds));
        else
            v = Whole(in.I32(), bounds);
    }
    void Transform(HZR_Transform& t)
    {
        Vec3 translation, scale, pivot;
        Value(translation, FieldUse::Hashed);
        Value(scale, FieldUse::Hashed);
        const float radians = Number(in.Float(), {});
        Value(pivot, FieldUse::Hashed);
        t.SetTranslation(translation.x, translation.y, translation.z);
        t.SetScale(scale.x, scale.y, scale.z);
        t.SetRotationRadians(radians);
        t.SetPivot(pivot.x, pivot.y, pivot.z);
    }
    // The pointer is left alone: a snapshot holds pointers to the game's own string constants, and
    // characters from a file have no such address. The stored text only has to match the one the
    // fresh world shows.
    void Text(const wchar_t*& text)
    {
        if (Words() != std::wstring_view(text))
            Fail("texts differ from an idle world's");
    }
    void Name(std::wstring& name) { name = Words(); }
    bool Bunch(std::unique_ptr<CBanana>&)
    {
        if (in.Bool())
            Fail("a bunch in play");
        return false;
    }
    // Changes no size; a count other than the fresh world's is an error.
    void Resize(HZR_PointerArray<CGameText*>& texts, std::int32_t count)
    {
        if (count != texts.Count())
            Fail("texts differ from an idle world's");
    }
    bool Choices() { return withChoices; }

    std::string error;

private:
    // A refused number is still returned; the recorded error is what keeps the world from being
    // taken.
    float Number(float f, FieldBounds bounds)
    {
        if (!(std::isfinite(f) && f >= bounds.low && f <= bounds.high))
            OutOfRange();
        return f;
    }
    // Gives the lower bound in place of a refused value, so an enum or whole number stays in range
    // while the remaining fields are visited.
    std::int32_t Whole(std::int32_t v, FieldBounds bounds)
    {
        if (v < bounds.low || v > bounds.high)
        {
            OutOfRange();
            return static_cast<std::int32_t>(bounds.low);
        }
        return v;
    }
    std::wstring Words()
    {
        const std::size_t length = in.U8();
        std::wstring words;
        if (length > kMaxWords)
        {
            Fail("words too long");
            return words;
        }
        for (std::size_t i = 0; i < length; ++i)
        {
            const std::uint32_t c = in.U32();
            // Zero would end the text early, and 0x10ffff is the last Unicode code point.
            if (c == 0 || c > 0x10ffff)
                Fail("words out of range");
            words.push_back(static_cast<wchar_t>(c));
        }
        return words;
    }
    void OutOfRange() { Fail("field " + std::to_string(field) + " out of range"); }
    // Does not stop the visit; the first reason stands. Once the reader has run out nothing more
    // is recorded, and Read reports the block as cut short.
    void Fail(const std::string& why)
    {
        if (error.empty() && !in.Failed())
            error = why;
    }

    BinaryReader& in;
    bool withChoices;
    int field = 0;
};

} // namespace

MatchStart MatchStart::Capture(const CGameWorld& world, const CGameInput& input)
{
    MatchStart s;
    s.Take(world, input);
    return s;
}

// playerOneTurn and choices are copied beside the snapshot, whose bytes offer no access by name.
// Taking them in the same call keeps them in step with it.
void MatchStart::Take(const CGameWorld& world, const CGameInput& input)
{
    state.Take(world, &input);
    playerOneTurn = world.playerOneTurn;
    choices = world.choices;
}

// A start that was never taken has no bytes; world and input are then left as they are.
bool MatchStart::ApplyTo(CGameWorld& world, CGameInput& input) const
{
    if (state.Bytes().empty())
        return false;
    state.Put(world, &input);
    return true;
}

void MatchStart::Write(BinaryWriter& out) const
{
    // Laid out once per file or message, from a world it is put on, rather
    // than after every idle tick.
    std::vector<std::uint8_t> fields;
    if (!state.Bytes().empty())
    {
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        state.Put(world, &input);
        BinaryWriter into(fields);
        WriteFields writer(into);
        VisitWorldState(writer, std::as_const(world), &std::as_const(input));
    }
    out.U32(static_cast<std::uint32_t>(fields.size()));
    for (std::uint8_t b : fields)
        out.U8(b);
}

// error must come in empty: it is not cleared here, and text left in it makes the read fail.
bool MatchStart::Read(BinaryReader& in, std::string& error, bool withChoices)
{
    const std::uint32_t size = in.U32();
    const std::uint8_t* data = in.Skip(size);
    if (!data)
    {
        error = "cut short";
        return false;
    }
    // A reader of its own confines the fields to the block: they cannot run into the data behind
    // it, and in already stands past the block.
    BinaryReader block(data, size);
    CGameWorld world(std::make_unique<SilentSoundSystem>());
    CGameInput input(world);
    ReadFields reader(block, withChoices);
    VisitWorldState(reader, world, &input);
    // A bad field is named ahead of the general failures. Bytes left over are refused too, since
    // the visit did not account for them.
    if (!reader.error.empty())
        error = reader.error;
    else if (block.Failed())
        error = "cut short or malformed";
    else if (!block.AtEnd())
        error = "longer than this game's (" + std::to_string(size) + " bytes)";
    // A match starts from Idle, paused or not.
    else if (world.state != GameState::Idle && world.state != GameState::Paused)
        error = "state out of range";
    if (!error.empty())
        return false;
    Take(world, input);
    return true;
}

bool MatchStart::ReadOld(BinaryReader& in, std::string& error)
{
    LegacyMatchStart old;
    if (!old.Read(in, error))
        return false;
    // State that the old formats did not store keeps the fresh world's values.
    CGameWorld world(std::make_unique<SilentSoundSystem>());
    CGameInput input(world);
    if (!old.ApplyTo(world, input))
    {
        error = "figures do not fit this game's";
        return false;
    }
    Take(world, input);
    return true;
}
