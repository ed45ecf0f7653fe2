/*
 * Copies the world's state into a flat run of bytes and back by sending one of two visitors
 * through the same VisitWorldState. The bytes carry no tags or field names, so the order of the
 * visit is the format, and both visitors must handle each kind of field with the same sizes in the
 * same order. Lengths and presence flags go before what they govern. Values are kept in memory
 * layout, pointers included, so a snapshot is meaningful only within the running process.
 */
#include "CWorldSnapshot.h"

#include "CGameInput.h"
#include "WorldState.h"

#include <cstring>
#include <type_traits>

namespace
{

// A vector component by component, so no padding ever reaches the bytes.
template <class T, class Raw>
void ByComponent(T& v, Raw raw)
{
    // The bytes are copied raw, which is valid only for such types. The const is stripped because
    // TakeFields passes const values.
    static_assert(std::is_trivially_copyable_v<std::remove_const_t<T>>);
    if constexpr (std::is_same_v<std::remove_const_t<T>, Vec3>)
    {
        raw(v.x);
        raw(v.y);
        raw(v.z);
    }
    else
        raw(v);
}

// Appends each field's bytes, one field after another (no padding).
class TakeFields
{
public:
    static constexpr bool kPuts = false;
    explicit TakeFields(std::vector<std::uint8_t>& out) : out(out) {}

    template <class T>
    void Value(const T& v, FieldUse, FieldBounds = {})
    {
        ByComponent(v, [&](const auto& c) { Raw(c); });
    }
    void Transform(const HZR_Transform& t)
    {
        Value(t.GetTranslation(), FieldUse::Kept);
        Value(t.GetScale(), FieldUse::Kept);
        Raw(t.GetRotationRadians());
        Value(t.GetPivot(), FieldUse::Kept);
    }
    // Stores the pointer, not the characters: the text must still exist when the snapshot is put
    // back.
    void Text(const wchar_t* const& text) { Raw(text); }
    void Name(const std::wstring& name)
    {
        // The length goes first so PutFields can size the string before reading. With 8-byte sizes
        // and 4-byte characters, a three-letter name takes 8 + 12 = 20 bytes.
        Raw(name.size());
        for (wchar_t c : name)
            Raw(c);
    }
    bool Bunch(const std::unique_ptr<CBanana>& bunch)
    {
        Raw(bunch != nullptr);
        return bunch != nullptr;
    }

    bool Choices() { return true; }

private:
    template <class T>
    void Raw(const T& v)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    }

    std::vector<std::uint8_t>& out;
};

// Reads the fields back in the order they were taken.
class PutFields
{
public:
    static constexpr bool kPuts = true;
    explicit PutFields(const std::vector<std::uint8_t>& in) : in(in) {}

    template <class T>
    void Value(T& v, FieldUse, FieldBounds = {})
    {
        ByComponent(v, [&](auto& c) { Raw(c); });
    }
    void Transform(HZR_Transform& t)
    {
        // Read into locals in the order TakeFields wrote them, then passed on through the setters.
        Vec3 translation, scale, pivot;
        float radians = 0.0f;
        Value(translation, FieldUse::Kept);
        Value(scale, FieldUse::Kept);
        Raw(radians);
        Value(pivot, FieldUse::Kept);
        t.SetTranslation(translation.x, translation.y, translation.z);
        t.SetScale(scale.x, scale.y, scale.z);
        t.SetRotationRadians(radians);
        t.SetPivot(pivot.x, pivot.y, pivot.z);
    }
    void Text(const wchar_t*& text) { Raw(text); }
    void Name(std::wstring& name)
    {
        std::size_t size = 0;
        Raw(size);
        name.resize(size);
        for (wchar_t& c : name)
            Raw(c);
    }
    bool Bunch(std::unique_ptr<CBanana>& bunch)
    {
        bool present = false;
        Raw(present);
        // A bunch already there is reused, so its address does not change. A new one starts at
        // zeros, as a place for the fields that follow.
        if (!present)
            bunch.reset();
        else if (!bunch)
            bunch = std::make_unique<CBanana>(0.0f, 0.0f, 0.0f);
        return present;
    }
    void Resize(HZR_PointerArray<CGameText*>& texts, std::int32_t count)
    {
        // Owned by the list: removing deletes, added ones are the list's.
        while (texts.Count() > count)
            texts.RemoveAt(texts.Count() - 1);
        while (texts.Count() < count)
            texts.Add(new CGameText());
    }

    bool Choices() { return true; }

private:
    template <class T>
    void Raw(T& v)
    {
        // Fields are packed, so a float after a bool may start at an odd offset; memcpy copes with
        // that where a cast pointer would not.
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
    }

    const std::vector<std::uint8_t>& in;
    std::size_t at = 0;
};

} // namespace

void CWorldSnapshot::Take(const CGameWorld& world, const CGameInput* input)
{
    // Clearing keeps the capacity, so taking again into the same snapshot seldom allocates.
    bytes.clear();
    TakeFields fields(bytes);
    VisitWorldState(fields, world, input);
}

void CWorldSnapshot::Put(CGameWorld& world, CGameInput* input) const
{
    // Each Put reads from the first byte with a new reader, so one snapshot can be put back
    // repeatedly.
    PutFields fields(bytes);
    VisitWorldState(fields, world, input);
}
