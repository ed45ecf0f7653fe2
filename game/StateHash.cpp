/*
 * Folds a game world's state into one running 64-bit number, so that two runs can be compared by a
 * single value. Larger pieces break down into numbers and text, which all end in the byte loop.
 * Nothing resets the value between calls, so the order of calls is part of the result.
 */
#include "StateHash.h"

#include "CGameWorld.h"

#include <bit>

void StateHash::Bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        value ^= bytes[i];
        value *= 0x100000001b3ull;
    }
}

void StateHash::Float(float f)
{
    // Widening fills the upper four bytes with zeros: 1.0f goes in as 0x3f800000. 0.0f and -0.0f
    // compare equal but hash differently.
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

void StateHash::Text(const std::wstring& text)
{
    // The length goes first to keep neighbouring texts apart: "ab" then "c" differs from "a" then
    // "bc".
    Int(static_cast<std::int64_t>(text.size()));
    Bytes(text.data(), text.size() * sizeof(wchar_t));
}

void StateHash::Node(const HZR_SceneNode& node)
{
    const HZR_Transform t = node.GetTransform();
    Vector(t.GetTranslation());
    Vector(t.GetScale());
    Float(t.GetRotationRadians());
    Vector(t.GetPivot());
    Vector(node.GetVelocity());
    for (int i = 0; i < node.GetChildCount(); ++i)
        Node(*node.GetChild(i));
}

void StateHash::Box(const HZR_BoundingBox& box)
{
    Vector(box.min);
    Vector(box.max);
}

void StateHash::Hero(const CHero& hero)
{
    Node(hero);
    Vector(hero.heroVelocity);
    Int(hero.bananas);
    Int(hero.health);
    Int(hero.inAir);
    Int(hero.onGround);
}

void StateHash::World(const CGameWorld& w)
{
    Hero(*w.hero1);
    Hero(*w.hero2);
    // Hashed with or without a banana, so its absence counts too; the fields below need the
    // pointer set.
    Int(w.banana != nullptr);
    if (w.banana)
    {
        Node(*w.banana);
        Int(w.banana->bunchSize);
        Vector(w.banana->circle->GetCenter());
        Text(w.banana->circle->GetTextureName());
    }
    Int(static_cast<std::int64_t>(w.state));
    Int(static_cast<std::int64_t>(w.savedState));
    Int(w.playerOneTurn);
    Int(w.throwing);
    Int(w.highlightViewBox);
    Float(w.countdown);
    Int(w.countdownShown);
    Float(w.power);
    Int(w.powerRising);
    Vector(w.launchVelocity);
    Int(w.channelCounter);
    Box(w.editorViewBox);
    Vector(w.aimMarker.GetCenter());
    Int(w.aimMarker.IsVisible());
    Node(w.powerBar);
    Int(w.powerBar.GetPrimitive()->IsVisible());
    Int(w.texts.Count());
    for (int i = 0; i < w.texts.Count(); ++i)
    {
        const CGameText& t = *w.texts.Get(i);
        Text(t.text);
        Float(t.lifetime);
        Vector(t.position);
        Int(t.size);
        Int(t.color.GetARGB());
        Int(t.inEditorView);
        Int(t.drifts);
    }
}
