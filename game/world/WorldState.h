#pragma once

#include "CBanana.h"
#include "CGameWorld.h"
#include "GameConstants.h"
#include "HZR_PrimitiveCircle.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// The one list of what changes in a world (and the input's held keys) while
// it plays. The state hash, the full snapshot and anything that copies a
// world all go through VisitWorldState, so a field added here reaches each of
// them, and a field left out reaches none.
//
// A visitor F has:
//   static constexpr bool kPuts;       // true: it writes into the world
//   void Value(T& v, FieldUse use, FieldBounds bounds); // bool, integers, enums, float, Vec3, HZR_Color
//   void Transform(HZR_Transform& t);  // a node's placement
//   void Text(const wchar_t*& text);   // a floating text's string constant
//   void Name(std::wstring& name);     // a texture name
//   bool Bunch(std::unique_ptr<CBanana>& bunch); // is there one (made or dropped by a putter)
//   void Resize(HZR_PointerArray<CGameText*>& texts, std::int32_t count); // putters only
//   bool Choices();                    // false: the fields come from before match choices
// World and Input (a CGameInput, or null) are const for visitors that only read.

// Hashed fields make the state hash, in this order: replays already recorded
// hold hashes of exactly these. Kept fields only travel with a snapshot.
enum class FieldUse : std::uint8_t
{
    Hashed,
    Kept,
};

// The values a number (each component of a vector) may hold: a reader of
// outside bytes refuses others, the hash and the snapshot need not look.
struct FieldBounds
{
    double low = -kLargestCoordinate;
    double high = kLargestCoordinate;
};
inline constexpr FieldBounds kStates{0, static_cast<double>(GameState::GameOver)};
inline constexpr std::int32_t kMaxTexts = 64;
inline constexpr FieldBounds kLevelKinds{0, static_cast<double>(LevelKind::Random)};
inline constexpr FieldBounds kWindKinds{0, static_cast<double>(WindKind::Changing)};
inline constexpr FieldBounds kSeeds{-2147483648.0, 2147483647.0};
// Every turn throws at least one banana.
inline constexpr FieldBounds kWindTurns{0, 2.0 * kStartBananas};

namespace world_state
{

template <class F, class Node>
void VisitNode(F& f, Node& node)
{
    HZR_Transform t = node.GetTransform();
    f.Transform(t);
    Vec3 v = node.GetVelocity();
    f.Value(v, FieldUse::Hashed);
    if constexpr (F::kPuts)
    {
        node.SetTransform(t);
        node.SetVelocity(v.x, v.y, v.z);
    }
    for (int i = 0; i < node.GetChildCount(); ++i)
        VisitNode(f, *node.GetChild(i));
}

template <class F, class Primitive>
void VisitVisible(F& f, Primitive& primitive)
{
    bool visible = primitive.IsVisible();
    f.Value(visible, FieldUse::Hashed);
    if constexpr (F::kPuts)
        primitive.SetVisible(visible);
}

template <class F, class Circle>
void VisitCentre(F& f, Circle& circle)
{
    Vec3 centre = circle.GetCenter();
    f.Value(centre, FieldUse::Hashed);
    if constexpr (F::kPuts)
        circle.SetCenter(centre.x, centre.y, centre.z);
}

template <class F, class Hero>
void VisitHero(F& f, Hero& hero)
{
    VisitNode(f, hero);
    f.Value(hero.heroVelocity, FieldUse::Hashed);
    f.Value(hero.bananas, FieldUse::Hashed, {0, kStartBananas});
    // Equal turns on Random levels go on with heroes out: every banana may hit.
    f.Value(hero.health, FieldUse::Hashed, {kStartHealth - kStartBananas, kStartHealth});
    f.Value(hero.inAir, FieldUse::Hashed);
    f.Value(hero.onGround, FieldUse::Hashed);
}

template <class F, class Box>
void VisitBox(F& f, Box& box, FieldUse use)
{
    f.Value(box.min, use);
    f.Value(box.max, use);
}

template <class F, class Text>
void VisitText(F& f, Text& t)
{
    f.Text(t.text);
    f.Value(t.lifetime, FieldUse::Hashed);
    f.Value(t.position, FieldUse::Hashed);
    f.Value(t.size, FieldUse::Hashed, {1, 1000});
    f.Value(t.color, FieldUse::Hashed);
    f.Value(t.inEditorView, FieldUse::Hashed);
    f.Value(t.drifts, FieldUse::Hashed);
}

} // namespace world_state

template <class F, class World, class Input>
void VisitWorldState(F& f, World& w, Input* input)
{
    using namespace world_state;
    static_assert(F::kPuts == !std::is_const_v<World>, "a putter needs a world it may change");

    // The match's choices first, so a world put in them has built their level
    // before its heroes are placed. A classic match hashes as it did before
    // there were choices; starts stored before then have none.
    if (f.Choices())
    {
        const FieldUse use = w.choices.IsClassic() ? FieldUse::Kept : FieldUse::Hashed;
        MatchChoices chosen = w.choices;
        f.Value(chosen.level, use, kLevelKinds);
        f.Value(chosen.seed, use, kSeeds);
        f.Value(chosen.wind, use, kWindKinds);
        if constexpr (F::kPuts)
            w.Choose(chosen);
        f.Value(w.windTurn, use, kWindTurns);
    }

    VisitHero(f, *w.hero1);
    VisitHero(f, *w.hero2);
    if (f.Bunch(w.banana))
    {
        CBanana& bunch = *w.banana;
        VisitNode(f, bunch);
        f.Value(bunch.bunchSize, FieldUse::Hashed, {1, kMaxBunch});
        VisitCentre(f, *bunch.circle);
        if constexpr (F::kPuts)
        {
            std::wstring texture = bunch.circle->GetTextureName();
            f.Name(texture);
            bunch.circle->SetTextureName(texture);
        }
        else
            // Read where it is: a copy would cost a tick's hash an allocation.
            f.Name(bunch.circle->GetTextureName());
    }
    f.Value(w.state, FieldUse::Hashed, kStates);
    f.Value(w.savedState, FieldUse::Hashed, kStates);
    f.Value(w.playerOneTurn, FieldUse::Hashed);
    f.Value(w.throwing, FieldUse::Hashed);
    f.Value(w.highlightViewBox, FieldUse::Hashed);
    f.Value(w.countdown, FieldUse::Hashed);
    f.Value(w.countdownShown, FieldUse::Hashed, {-1, kMovementSeconds});
    f.Value(w.power, FieldUse::Hashed, {kMinPower, kMaxPower});
    f.Value(w.powerRising, FieldUse::Hashed);
    f.Value(w.launchVelocity, FieldUse::Hashed);
    f.Value(w.channelCounter, FieldUse::Hashed, {0, kEffectChannels - 1});
    VisitBox(f, w.editorViewBox, FieldUse::Hashed);
    VisitCentre(f, w.aimMarker);
    VisitVisible(f, w.aimMarker);
    VisitNode(f, w.powerBar);
    VisitVisible(f, *w.powerBar.GetPrimitive());
    std::int32_t texts = w.texts.Count();
    f.Value(texts, FieldUse::Hashed, {0, kMaxTexts});
    if constexpr (F::kPuts)
        f.Resize(w.texts, texts);
    for (int i = 0; i < w.texts.Count(); ++i)
        VisitText(f, *w.texts.Get(i));

    // Nothing that moves depends on these, but a resumed match shows and
    // acts on them.
    VisitBox(f, w.worldViewBox, FieldUse::Kept);
    if (input)
    {
        f.Value(input->leftHeld, FieldUse::Kept);
        f.Value(input->rightHeld, FieldUse::Kept);
        f.Value(input->spaceHeld, FieldUse::Kept);
    }
}
