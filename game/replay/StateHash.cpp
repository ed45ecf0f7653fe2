/*
 * Folds values into one running 64-bit hash, where each byte changes the result of all that
 * follow. Numbers, vectors and texts come down to Bytes, and World feeds it the world's listed
 * fields through the HashFields visitor. The order of calls and the width of each value are
 * therefore part of the result: changing either changes hashes already stored in replays.
 */
#include "StateHash.h"

#include "CGameInput.h"
#include "WorldState.h"

#include <bit>
#include <type_traits>

void StateHash::Bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        // The xor comes before the multiplication, as FNV-1a has it; the product wraps at 64 bits
        // on purpose.
        value ^= bytes[i];
        value *= 0x100000001b3ull;
    }
}

void StateHash::Float(float f)
{
    // The 32 bits are widened to eight bytes before hashing. 0.0 and -0.0 compare equal but hash
    // differently.
    Int(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f)));
}

void StateHash::Int(std::int64_t i)
{
    Bytes(&i, sizeof i);
}

void StateHash::Vector(const Vec3& v)
{
    Float(v.x);
    Float(v.y);
    Float(v.z);
}

void StateHash::Text(std::wstring_view text)
{
    // The length goes first, so "ab" then "c" differs from "a" then "bc".
    Int(static_cast<std::int64_t>(text.size()));
    Bytes(text.data(), text.size() * sizeof(wchar_t));
}

namespace
{

// Feeds the hashed fields to the hash, each as it always was.
class HashFields
{
public:
    static constexpr bool kPuts = false;
    explicit HashFields(StateHash& hash) : hash(hash) {}

    template <class T>
    void Value(const T& v, FieldUse use, FieldBounds = {})
    {
        if (use != FieldUse::Hashed)
            return;
        if constexpr (std::is_same_v<T, float>)
            hash.Float(v);
        else if constexpr (std::is_same_v<T, Vec3>)
            hash.Vector(v);
        else if constexpr (std::is_same_v<T, HZR_Color>)
            hash.Int(v.GetARGB());
        else
            hash.Int(static_cast<std::int64_t>(v));
    }
    void Transform(const HZR_Transform& t)
    {
        hash.Vector(t.GetTranslation());
        hash.Vector(t.GetScale());
        hash.Float(t.GetRotationRadians());
        hash.Vector(t.GetPivot());
    }
    void Text(const wchar_t* const& text) { hash.Text(text); }
    void Name(const std::wstring& name) { hash.Text(name); }
    bool Bunch(const std::unique_ptr<CBanana>& bunch)
    {
        // Hashed even when there is no bunch, so its absence counts too.
        hash.Int(bunch != nullptr);
        return bunch != nullptr;
    }

    bool Choices() { return true; }

private:
    StateHash& hash;
};

} // namespace

void StateHash::World(const CGameWorld& w)
{
    HashFields fields(*this);
    // With no input given, the held keys have no part in the hash.
    VisitWorldState(fields, w, static_cast<const CGameInput*>(nullptr));
}
