/*
 * Sets up the level, draws it and handles aiming, throwing and sound for a match. The constructor
 * builds the scene once; a later level only moves the heroes and the rock and replaces the
 * platforms. A throw starts in ThrowTowards, which fixes the velocity from the hand, the aim point
 * and the pulsing power, and leaves it in launchVelocity for the end of the swing. playerOneTurn
 * picks the hero that the aim, the close-up and the wind's sign go by, so it must be right before
 * they are asked for.
 */
#include "CGameWorld.h"

#include "CRandom.h"
#include "GameConstants.h"
#include "LevelLayout.h"
#include "HZR_DrawHelper.h"
#include "SoundSystem.h"

namespace
{

// Music plays on the channel above the effect channels.
constexpr int kMusicChannel = kEffectChannels;

// Stands the hero at its spot and keeps the same transform in start, which Reset puts back for
// each new match.
void PlaceHero(CHero& hero, float scaleX, float x, float y, HZR_Transform& start)
{
    HZR_Transform transform = hero.GetTransform();
    transform.SetScale(scaleX, 1.0f, 1.0f);
    transform.SetRotation(0.0f);
    transform.SetTranslation(x, y, 0.0f);
    hero.SetTransform(transform);
    start = transform;
}

} // namespace

CGameWorld::CGameWorld(std::unique_ptr<SoundSystem> sound)
    : powerBar(0.0f, 0.0f, 0.0f), soundSystem(std::move(sound))
{
    // Must come before Reset, which uses the heroes and start transforms made here.
    BuildLevel();
    Reset();
    HZR_Transform bar = powerBar.GetTransform();
    bar.SetScale(1.0f, 1.0f, 1.0f);
    // Lying on its side, so the power stretches it to the right.
    bar.SetRotation(270.0f);
    bar.SetTranslation(0.0f, 0.0f, 0.0f);
    powerBar.SetTransform(bar);
    StartSound();
}

// Defined here because the header only declares SoundSystem, and unique_ptr needs the full type to
// delete it.
CGameWorld::~CGameWorld() = default;

void CGameWorld::BuildLevel()
{
    worldBox.SetCorners(-kLevelEdge, -kLevelTop, 0.0f, kLevelEdge, 1000.0f, 0.0f);
    SetEditorViewBox(kCloseUpWidth, kCloseUpHeight, 0.0f, 0.0f);
    SetWorldViewBox(2.0f * kLevelEdge, 2.0f * kLevelTop, 0.0f, 0.0f);

    // Takes its corners from the world view box, so that box has to be set first.
    background.SetCorners(worldViewBox.min.x, worldViewBox.min.y, worldViewBox.min.z, worldViewBox.max.x,
                          worldViewBox.max.y, worldViewBox.max.z);
    background.SetTextureName(L"bg.jpg");
    background.SetTextured(true);
    background.SetVisible(true);

    hero1 = std::make_unique<CHero>();
    hero2 = std::make_unique<CHero>();
    hero1Body = hero1->body;
    hero2Body = hero2->body;

    rock = std::make_unique<HZR_PrimitiveCircle>();
    rock->SetFillColor(HZR_Color::FromRGBA(50, 50, 50, 255));
    rock->SetShadeColor(HZR_Color::FromRGBA(150, 150, 150, 255));
    rock->SetShadeMode(1);
    rock->SetTextured(true);
    rock->SetTextureName(L"rock.jpg");
    rock->SetShowBounds(false);
    rock->SetVisible(true);
    // Needs both heroes and the rock to exist, since it places them.
    PlaceLevel(LevelLayout::Classic());

    aimMarker.SetFillColor(HZR_Color::FromRGBA(100, 0, 0, 255));
    aimMarker.SetShadeColor(HZR_Color::FromRGBA(255, 0, 0, 255));
    aimMarker.SetRadius(1.0f);
    aimMarker.SetShadeMode(1);
    aimMarker.SetVisible(false);
}

void CGameWorld::PlaceLevel(const LevelLayout& level)
{
    // The old platforms go first, or a second level would be added on top of them.
    platforms.Clear();
    for (int i = 0; i < level.platformCount; ++i)
    {
        const LevelLayout::Platform& c = level.platforms[i];
        auto* platform = new HZR_PrimitiveRectangleXY();
        platforms.Add(platform);
        platform->SetCorners(c.x1, c.y1, 0.0f, c.x2, c.y2, 0.0f);
        platform->SetShadeMode(1);
        platform->SetFillColor(HZR_Color::FromRGBA(0, 70, 0, 255));
        platform->SetShadeColor(HZR_Color::FromRGBA(0, 130, 0, 255));
    }
    PlaceHero(*hero1, 1.0f, level.start1X, level.start1Y, hero1Start);
    // The second hero is mirrored to face the first.
    PlaceHero(*hero2, -1.0f, level.start2X, level.start2Y, hero2Start);
    rock->SetCenter(level.rockX, level.rockY, 0.0f);
    rock->SetRadius(level.rockRadius);
}

void CGameWorld::Choose(const MatchChoices& chosen)
{
    if (chosen == choices)
        return;
    // Compared before choices is overwritten. The seed shapes the level only when it is not
    // Classic: going from seed 5 to 6 on Classic changes the wind but rebuilds nothing.
    const bool sameLevel = chosen.level == choices.level &&
                           (chosen.level == LevelKind::Classic || chosen.seed == choices.seed);
    choices = chosen;
    if (!sameLevel)
        PlaceLevel(LevelLayout::For(choices));
}

// Worked out afresh from the seed and windTurn, with no generator kept between calls, so asking
// twice in a turn gives the same wind. Turns 4 and 5 both use pair 2: if the first has strength 3
// for player 1, the second has -3 for player 2.
float CGameWorld::Wind() const
{
    if (choices.wind == WindKind::Still)
        return 0.0f;
    // Each pair of turns shares a strength, mirrored for the second hero, so
    // both sides meet the same winds.
    const std::uint64_t pair = static_cast<std::uint64_t>(windTurn / 2);
    // The seed goes through 32 unsigned bits first, so a negative one does not fill the upper bits
    // with ones.
    CRandom random((static_cast<std::uint64_t>(static_cast<std::uint32_t>(choices.seed)) << 24) ^
                   (0x57494E44ull + pair * 0x9E3779B97F4A7C15ull));
    const float strength = static_cast<float>(random.Between(-kWindSteps, kWindSteps)) * kWindStep;
    return playerOneTurn ? strength : -strength;
}

void CGameWorld::StartSound()
{
    // One channel more than the effects use, for the music.
    soundSystem->Init(22050, kEffectChannels + 1);
    channelCounter = 0;
    music = soundSystem->OpenStream("jungle.wav", true);
    // The music starts only if the loop count could be set.
    if (soundSystem->SetLoopCount(music, 1))
        soundSystem->PlayStream(kMusicChannel, music);
    hitSample = soundSystem->LoadSample(0, "ow2.wav");
    launchSample = soundSystem->LoadSample(1, "manic.wav");
    jumpSample = soundSystem->LoadSample(2, "boing_3.wav");
}

void CGameWorld::Draw(HZR_DrawHelper& helper)
{
    const int level = helper.GetDetailLevel();
    helper.ResetMatrixStack();
    helper.PushMatrix();
    background.Draw(level, &helper);
    platforms.Draw(level, &helper);
    hero1->Draw(level, &helper);
    hero2->Draw(level, &helper);
    if (banana)
        banana->Draw(level, &helper);
    // Last, so the rock covers whatever passes behind it.
    rock->Draw(level, &helper);
    helper.PopMatrix();
}

void CGameWorld::DrawBackdrop(HZR_DrawHelper& helper)
{
    const int level = helper.GetDetailLevel();
    helper.ResetMatrixStack();
    helper.PushMatrix();
    background.Draw(level, &helper);
    platforms.Draw(level, &helper);
    helper.PopMatrix();
}

void CGameWorld::DrawMoving(HZR_DrawHelper& helper)
{
    const int level = helper.GetDetailLevel();
    helper.ResetMatrixStack();
    helper.PushMatrix();
    hero1->Draw(level, &helper);
    hero2->Draw(level, &helper);
    if (banana)
        banana->Draw(level, &helper);
    helper.PopMatrix();
}

void CGameWorld::DrawFront(HZR_DrawHelper& helper)
{
    helper.ResetMatrixStack();
    helper.PushMatrix();
    rock->Draw(helper.GetDetailLevel(), &helper);
    helper.PopMatrix();
}

void CGameWorld::Say(const std::wstring& text) const
{
    if (statusOut)
        statusOut(text, StatusKind::Message);
}

void CGameWorld::Echo(const std::wstring& text) const
{
    if (statusOut)
        statusOut(text, StatusKind::Echo);
}

void CGameWorld::SetEditorViewBox(float w, float h, float cx, float cy)
{
    // Sized from the origin, then moved: 100 x 50 at (10, 20) spans -40 to 60 across and -5 to 45
    // up.
    editorViewBox.SetCorners(0.0f, 0.0f, 0.0f, w, h, 0.0f);
    editorViewBox.SetCenter(cx, cy, 0.0f);
}

void CGameWorld::SetWorldViewBox(float w, float h, float cx, float cy)
{
    worldViewBox.SetCorners(0.0f, 0.0f, 0.0f, w, h, 0.0f);
    worldViewBox.SetCenter(cx, cy, 0.0f);
}

void CGameWorld::CloseUpOnActiveHero()
{
    // Follows playerOneTurn, so NextTurn switches players before calling this.
    const Vec3 at = ActiveHero()->GetWorldPosition();
    SetEditorViewBox(kCloseUpWidth, kCloseUpHeight, at.x, at.y);
}

CHero* CGameWorld::ActiveHero() const
{
    return playerOneTurn ? hero1.get() : hero2.get();
}

void CGameWorld::UpdatePower(float dt)
{
    // Pulse changes both power and powerRising in place; the bar's y scale then follows the new
    // power.
    CPowerBar::Pulse(power, powerRising, dt);
    HZR_Transform bar = powerBar.GetTransform();
    bar.SetScale(bar.GetScale().x, power * kPowerBarPerPower, 1.0f);
    powerBar.SetTransform(bar);
}

void CGameWorld::PlaceAimMarker(float x, float y, float z, bool visible)
{
    aimMarker.SetVisible(visible);
    aimMarker.SetCenter(x, y, z);
    powerBar.GetPrimitive()->SetVisible(visible);
    HZR_Transform bar = powerBar.GetTransform();
    bar.SetTranslation(x - 5.0f, y - 5.0f, 0.0f);
    // The middle of the bar's lower long edge, so the power stretches it
    // away from that edge.
    bar.SetPivot(bar.GetPivot().x, -0.5f, 1.0f);
    powerBar.SetTransform(bar);
}

void CGameWorld::ThrowTowards(float x, float y)
{
    // Fixed at the moment of release: power goes on pulsing during the swing without changing this
    // throw.
    const Vec3 velocity = ThrowVelocity(x, y, power);
    // One release, one throw: releases during the swing are ignored.
    if (!banana || throwing)
        return;
    throwing = true;
    Launch(velocity.x, velocity.y, velocity.z);
}

Vec3 CGameWorld::ThrowVelocity(float x, float y, float atPower)
{
    const Vec3 hand = ActiveHero()->GetHandWorldPosition();
    Vec3 direction = Vec3(x, y, 0.0f) - hand;
    // Only the direction of the aim point counts, not its distance; the speed comes from the power
    // alone.
    direction.Normalize();
    return direction * (atPower * kThrowFactor);
}

void CGameWorld::HideAimMarker()
{
    aimMarker.SetVisible(false);
    powerBar.GetPrimitive()->SetVisible(false);
}

void CGameWorld::Launch(float x, float y, float z)
{
    launchVelocity = Vec3(x, y, z);
    PlayEffect(launchSample);
}

void CGameWorld::PlayJumpSound()
{
    soundSystem->PlaySample(channelCounter, jumpSample);
}

void CGameWorld::SetSoundVolumes(float music, float effects)
{
    // The parameter music hides the stream field of the same name here.
    soundSystem->SetVolumes(music, effects);
}

void CGameWorld::PlayEffect(SoundSample sample)
{
    soundSystem->PlaySample(channelCounter, sample);
    // Wraps before kMusicChannel, so effects never land on the music's channel: with channels
    // 0-31, 31 is followed by 0.
    channelCounter = channelCounter == kEffectChannels - 1 ? 0 : channelCounter + 1;
}
