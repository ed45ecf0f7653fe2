/*
 * Reads a match start stored as a flat run of fields and puts it on a world and its input. Read
 * fills the struct in stored order through a FieldReader, which goes on past a bad field and keeps
 * the name of the first one, so errors are looked at once at the end. ApplyTo then copies the
 * struct out, its figures node by node in the depth-first order they were stored in. Apply a start
 * only after Read has returned true: a failed Read leaves the struct partly filled, with refused
 * values still in it.
 */
#include "LegacyMatchStart.h"

#include "BinaryReader.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "GameConstants.h"

#include <cmath>

namespace
{

int CountNodes(const HZR_SceneNode& node)
{
    int count = 1;
    for (int i = 0; i < node.GetChildCount(); ++i)
        count += CountNodes(*node.GetChild(i));
    return count;
}

// Takes the next stored node for the parent, then goes on to its children. index is shared by the
// whole recursion: for a root with children A and B, where A has one child, the root gets
// nodes[0], A nodes[1], A's child nodes[2] and B nodes[3]. There is no bounds check here, so Fits
// must have passed first.
void ApplyTree(HZR_SceneNode& node, const LegacyMatchStart::Tree& tree, int& index)
{
    const LegacyMatchStart::Node& n = tree.nodes[index++];
    // Starts from the node's own transform, so anything in it besides the four parts set below is
    // kept.
    HZR_Transform t = node.GetTransform();
    t.SetTranslation(n.translation.x, n.translation.y, n.translation.z);
    t.SetScale(n.scale.x, n.scale.y, n.scale.z);
    t.SetRotationRadians(n.rotationRadians);
    t.SetPivot(n.pivot.x, n.pivot.y, n.pivot.z);
    node.SetTransform(t);
    node.SetVelocity(n.velocity.x, n.velocity.y, n.velocity.z);
    for (int i = 0; i < node.GetChildCount(); ++i)
        ApplyTree(*node.GetChild(i), tree, index);
}

// Compares the number of nodes, the root included, not how they are nested. Equal counts keep
// ApplyTree within the entries that were read.
bool Fits(const HZR_SceneNode& node, const LegacyMatchStart::Tree& tree)
{
    return tree.count == CountNodes(node);
}

// Reads fields and remembers the first one out of its bounds.
class FieldReader
{
public:
    explicit FieldReader(BinaryReader& in) : in(in) {}

    float Float(const char* name)
    {
        const float f = in.Float();
        Check(std::isfinite(f) && std::fabs(f) <= kLargestCoordinate, name);
        return f;
    }
    Vec3 Vector(const char* name)
    {
        const float x = Float(name);
        const float y = Float(name);
        const float z = Float(name);
        return {x, y, z};
    }
    std::int32_t Int(const char* name, std::int32_t low, std::int32_t high)
    {
        const std::int32_t v = in.I32();
        Check(v >= low && v <= high, name);
        return v;
    }
    bool Bool(const char* name)
    {
        const std::uint32_t b = in.U8();
        Check(b <= 1, name);
        return b == 1;
    }
    GameState State(const char* name)
    {
        const std::uint32_t s = in.U8();
        Check(s <= static_cast<std::uint32_t>(GameState::GameOver), name);
        return static_cast<GameState>(s);
    }
    void Tree(const char* name, LegacyMatchStart::Tree& tree)
    {
        const std::uint32_t count = in.U8();
        // The rest cannot be found without the count.
        if (count < 1 || count > LegacyMatchStart::kMaxNodes)
        {
            Check(false, name);
            // Asking for one byte more than is left makes the reader fail, so the fields after
            // this one are not taken from the wrong place.
            in.Skip(in.Remaining() + 1);
            return;
        }
        tree.count = static_cast<std::int32_t>(count);
        for (int i = 0; i < tree.count; ++i)
        {
            LegacyMatchStart::Node& n = tree.nodes[i];
            n.translation = Vector(name);
            n.scale = Vector(name);
            n.rotationRadians = Float(name);
            n.pivot = Vector(name);
            n.velocity = Vector(name);
        }
    }
    // Once the reader has run out no field is blamed: the values mean nothing then, and Read
    // reports "cut short" instead.
    void Check(bool ok, const char* name)
    {
        if (!ok && error.empty() && !in.Failed())
            error = name;
    }

    BinaryReader& in;
    std::string error;
};

} // namespace

bool LegacyMatchStart::ApplyTo(CGameWorld& world, CGameInput& input) const
{
    CHero* targets[] = {world.hero1.get(), world.hero2.get()};
    // All three figures are checked before the first write, so a refusal leaves world and input as
    // they were.
    if (!Fits(*targets[0], heroes[0].tree) || !Fits(*targets[1], heroes[1].tree) ||
        !Fits(world.powerBar, powerBar))
        return false;
    for (int i = 0; i < 2; ++i)
    {
        const Hero& h = heroes[i];
        // Each figure has its own node list, so the index starts again at 0.
        int index = 0;
        ApplyTree(*targets[i], h.tree, index);
        targets[i]->heroVelocity = h.velocity;
        targets[i]->bananas = h.bananas;
        targets[i]->health = h.health;
        targets[i]->inAir = h.inAir;
        targets[i]->onGround = h.onGround;
    }
    world.state = state;
    world.savedState = savedState;
    world.playerOneTurn = playerOneTurn;
    world.throwing = throwing;
    world.highlightViewBox = highlightViewBox;
    world.countdown = countdown;
    world.countdownShown = countdownShown;
    world.power = power;
    world.powerRising = powerRising;
    world.launchVelocity = launchVelocity;
    world.channelCounter = channelCounter;
    world.editorViewBox.min = editorMin;
    world.editorViewBox.max = editorMax;
    world.aimMarker.SetCenter(aimCentre.x, aimCentre.y, aimCentre.z);
    world.aimMarker.SetVisible(aimVisible);
    int index = 0;
    ApplyTree(world.powerBar, powerBar, index);
    world.powerBar.GetPrimitive()->SetVisible(powerBarVisible);
    input.leftHeld = leftHeld;
    input.rightHeld = rightHeld;
    input.spaceHeld = spaceHeld;
    return true;
}

bool LegacyMatchStart::Read(BinaryReader& in, std::string& error)
{
    FieldReader f(in);
    for (Hero& h : heroes)
    {
        f.Tree("hero figure", h.tree);
        h.velocity = f.Vector("hero velocity");
        h.bananas = f.Int("bananas", 0, kStartBananas);
        h.health = f.Int("health", 1 - kMaxBunch, kStartHealth);
        h.inAir = f.Bool("hero in air");
        h.onGround = f.Bool("hero on ground");
    }
    state = f.State("state");
    // A match starts from Idle, paused or not.
    f.Check(state == GameState::Idle || state == GameState::Paused, "state");
    savedState = f.State("saved state");
    playerOneTurn = f.Bool("turn");
    throwing = f.Bool("throwing");
    highlightViewBox = f.Bool("view highlight");
    countdown = f.Float("countdown");
    countdownShown = f.Int("countdown digit", -1, static_cast<std::int32_t>(kMovementSeconds));
    power = f.Float("power");
    // Float has only held it to kLargestCoordinate; these narrower limits come on top.
    f.Check(power >= kMinPower && power <= kMaxPower, "power");
    powerRising = f.Bool("power direction");
    launchVelocity = f.Vector("launch velocity");
    channelCounter = f.Int("effect channel", 0, kEffectChannels - 1);
    editorMin = f.Vector("close-up");
    editorMax = f.Vector("close-up");
    aimCentre = f.Vector("aim marker");
    aimVisible = f.Bool("aim marker");
    f.Tree("power bar", powerBar);
    powerBarVisible = f.Bool("power bar");
    leftHeld = f.Bool("held keys");
    rightHeld = f.Bool("held keys");
    spaceHeld = f.Bool("held keys");
    // A bad field is reported ahead of a short input, since it was recorded while the reader still
    // had data.
    if (!f.error.empty())
    {
        error = f.error + " out of range";
        return false;
    }
    if (in.Failed())
    {
        error = "cut short";
        return false;
    }
    return true;
}
