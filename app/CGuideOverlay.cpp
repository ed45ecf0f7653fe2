/*
 * Draws the guidance over the game's two views from what the world, the turn guide and the throw
 * trail report. Each public drawing method first stores its view's helper in drawHelper, and the
 * private methods draw through that pointer, so they may run only inside such a call.
 * DrawStillMarks lays down the resting paths, while DrawCloseUp and DrawOverview add the path in
 * flight, the hero markers, the bunch pointer and lines of text. Shapes are drawn while a
 * HelperModes object lives, which sets the modes they need and hands the helper back afterwards.
 */
#include "CGuideOverlay.h"

#include "CGameWorld.h"
#include "CThrowTrail.h"
#include "CTurnGuide.h"
#include "GameConstants.h"
#include "HZRD3D_DrawHelper.h"
#include "HZR_WindowHandler.h"
#include "MatchEnding.h"
#include "WindReadOut.h"
#include "WindowRef.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace
{
// Faint: the paths lie behind what happens now.
constexpr int pathAlpha = 190;
const HZR_Color coachColor = HZR_Color::FromRGBA(255, 255, 255, 150);
const HZR_Color scaleColor = HZR_Color::FromRGBA(255, 255, 255, 255);
const HZR_Color adviceColor = HZR_Color::FromRGBA(255, 255, 160, 255);

// Replaces the colour's own alpha and keeps its red, green and blue.
HZR_Color Faint(HZR_Color color, int alpha)
{
    return HZR_Color::FromRGBA(color.GetRed(), color.GetGreen(), color.GetBlue(), alpha);
}

// Restores the helper's modes the game's drawing relies on.
class HelperModes
{
public:
    // The initialiser list reads the shade and fill modes before the body changes them. Blending
    // is not saved: the destructor leaves it switched off.
    explicit HelperModes(HZR_DrawHelper& helper)
        : helper(helper), shade(helper.GetShadeMode()), fill(helper.GetFillMode())
    {
        helper.ResetAttributes();
        helper.SetTextured(false);
        helper.SetBlending(true);
        helper.SetShadeMode(0);
        helper.SetFillMode(2);
    }
    ~HelperModes()
    {
        helper.ResetAttributes();
        helper.SetBlending(false);
        helper.SetShadeMode(shade);
        helper.SetFillMode(fill);
    }
    // A copy would reset the modes a second time when it died, possibly while the first was still
    // drawing.
    HelperModes(const HelperModes&) = delete;
    HelperModes& operator=(const HelperModes&) = delete;

private:
    HZR_DrawHelper& helper;
    int shade;
    int fill;
};
} // namespace

CGuideOverlay::CGuideOverlay(CGameWorld& world, const CTurnGuide& turn, const CThrowTrail& trail)
    : world(world), turn(turn), trail(trail)
{
}

bool CGuideOverlay::HidesText(int index) const
{
    if (!guidance)
    {
        return false;
    }
    const CGameText* text = world.texts.Get(index);
    // Under a pause the state beneath it decides, so pausing during the movement time does not
    // hide its banner.
    const GameState played = world.state == GameState::Paused ? world.savedState : world.state;
    // Recognised by its exact wording: a change to the banner's text where it is made must be
    // repeated here.
    if (std::wcscmp(text->text, L"Movement Time Remaining:") == 0 && played != GameState::Moving)
    {
        return true;
    }
    // Texts at higher indexes count as newer. If texts 0 and 2 share a place and a view and 2
    // still has lifetime left, 0 is hidden and 2 stays. A drifting text is not hidden this way.
    for (int newer = index + 1; newer < world.texts.Count(); ++newer)
    {
        const CGameText* other = world.texts.Get(newer);
        if (other->lifetime > 0.0f && other->inEditorView == text->inEditorView &&
            other->position == text->position && !text->drifts)
        {
            return true;
        }
    }
    return false;
}

int CGuideOverlay::TextSize(const HZR_WindowHandler& view) const
{
    // A 36th of the window's width within limits: 720 pixels give 20, 300 would give 8 and are
    // raised to 11, 1200 would give 33 and are lowered to 26.
    return std::clamp(view.GetWindow().ClientWidth() / 36, 11, 26);
}

void CGuideOverlay::DrawLine(const HZR_WindowHandler& view, const std::wstring& text, HZR_Color color, int x,
                             int y, int size)
{
    // Lets callers pass a hint, detail or advice that may be empty without testing it first.
    if (text.empty())
    {
        return;
    }
    // Callers think in client pixels while the helper is given scaled ones: at a ratio of 1.5 a
    // size of 20 becomes 30, and the position grows by the same factor.
    const double ratio = view.GetWindow().PixelRatio();
    drawHelper->DrawText(text, static_cast<int>(std::lround(size * ratio)), color,
                         static_cast<int>(std::lround(x * ratio)), static_cast<int>(std::lround(y * ratio)));
}

void CGuideOverlay::DrawCloseUp(const HZR_WindowHandler& view, HZRD3D_DrawHelper& helper)
{
    drawHelper = &helper;
    // Changing wind is part of the game, shown with or without guidance.
    if (world.choices.wind == WindKind::Changing && world.state != GameState::Idle)
    {
        const int size = TextSize(view);
        DrawLine(view, L"Wind " + WindReadOut(world), scaleColor, view.GetWindow().ClientWidth() - 4 * size,
                 2 * size + 8, size);
    }
    if (!guidance)
    {
        return;
    }
    {
        // The inner block ends this object's life before the coach's label and the lines of text
        // below are drawn.
        const HelperModes modes(*drawHelper);
        DrawWorldMarks(view, 1.0f);
        DrawPowerScale(view);
    }
    DrawCoachLabel(view);
    // With a size of 20 the indicator sits at row 20 and its detail at row 46. The lines at the
    // bottom are counted up from the window's height in the same way.
    const int size = TextSize(view);
    const int width = view.GetWindow().ClientWidth();
    const int height = view.GetWindow().ClientHeight();
    const CTurnGuide::Line indicator = turn.Indicator();
    DrawLine(view, indicator.text, indicator.color, width / 2, size, size + 4);
    DrawLine(view, indicator.detail, indicator.color, width / 2, 2 * size + 6, size);
    const std::wstring hint = turn.Hint();
    // The lowest line belongs to the hint, and to the advice only when there is no hint. When both
    // exist the advice moves one line up, so neither covers the other.
    DrawLine(view, hint.empty() ? trail.Advice() : hint, hint.empty() ? adviceColor : scaleColor, width / 2,
             height - size, size);
    if (!hint.empty() && !trail.Advice().empty())
    {
        DrawLine(view, trail.Advice(), adviceColor, width / 2, height - 2 * size - 4, size);
    }
}

void CGuideOverlay::DrawOverview(const HZR_WindowHandler& view, HZRD3D_DrawHelper& helper)
{
    drawHelper = &helper;
    if (guidance)
    {
        const HelperModes modes(*drawHelper);
        DrawWorldMarks(view, 2.0f);
    }
    // Independent of guidance: full screen may ask for the counters while the guidance is off.
    if (counters)
    {
        DrawCounters(view);
    }
}

void CGuideOverlay::DrawCounters(const HZR_WindowHandler& view)
{
    const int size = TextSize(view) / 2 + 6;
    const int width = view.GetWindow().ClientWidth();
    const int height = view.GetWindow().ClientHeight();
    wchar_t line[160];
    // The limit is a number of wide characters, 160, not of bytes, hence the division. %ls is
    // needed for the wide strings; %s would take them for narrow ones.
    std::swprintf(line, sizeof line / sizeof line[0],
                  L"%ls: health %d, bananas %d      Wind %ls      %ls: health %d, bananas %d",
                  turn.ComputerOpponent() ? L"You" : L"Player 1", ShownHealth(world.hero1->health),
                  world.hero1->bananas, WindReadOut(world).c_str(),
                  turn.ComputerOpponent() ? L"Computer" : L"Player 2", ShownHealth(world.hero2->health),
                  world.hero2->bananas);
    DrawLine(view, line, scaleColor, width / 2, height - size, size);
    DrawLine(view, L"Esc or F11: back to the window      P: pause      F1: keys", scaleColor, width / 2,
             height - 2 * size - 4, size);
}

void CGuideOverlay::DrawStillMarks(HZRD3D_DrawHelper& helper)
{
    drawHelper = &helper;
    if (!guidance)
    {
        return;
    }
    const HelperModes modes(helper);
    for (int player : {1, 2})
    {
        // A path in flight is left out here and drawn by DrawWorldMarks instead, above the level
        // and everything that moves.
        if (aimHelp != CGameSettings::AimHelp::Off && trail.Flying() != player)
        {
            DrawPath(trail.Path(player), Faint(CTurnGuide::HeroColor(player), pathAlpha));
        }
    }
    if (aimHelp == CGameSettings::AimHelp::Coach)
    {
        DrawPath(trail.CoachPath(), coachColor);
    }
}

void CGuideOverlay::DrawWorldMarks(const HZR_WindowHandler& view, float markerRadius)
{
    HZR_DrawHelper& helper = *drawHelper;
    const int flying = trail.Flying();
    // The counterpart of the test in DrawStillMarks: between them each path is drawn once, at rest
    // or in flight.
    if (aimHelp != CGameSettings::AimHelp::Off && flying > 0)
    {
        DrawPath(trail.Path(flying), Faint(CTurnGuide::HeroColor(flying), pathAlpha));
    }
    if (world.state != GameState::Idle)
    {
        int player = 1;
        // The order of the two heroes matters, since the counter beside them picks the colour of
        // player 1, then of player 2.
        for (const CHero* hero : {world.hero1.get(), world.hero2.get()})
        {
            const Vec3 at = hero->GetTransform().GetTranslation();
            helper.SetFillColor(CTurnGuide::HeroColor(player++));
            // Adding the radius keeps the lower edge 10 units above the hero's position at either
            // marker size: with radius 2 the centre is at 12 and the edge at 10.
            helper.DrawCircle(at.x, at.y + 10.0f + markerRadius, 0.0f, markerRadius);
        }
    }
    DrawBunchPointer(view, markerRadius);
}

void CGuideOverlay::DrawPath(const std::vector<Vec3>& path, HZR_Color color)
{
    drawHelper->SetFillColor(color);
    drawHelper->DrawPolyline(path);
}

// Draws nothing unless a bunch is flying and lies outside the view or in the narrow strip along
// its edge.
void CGuideOverlay::DrawBunchPointer(const HZR_WindowHandler& view, float radius)
{
    if (!world.banana || world.state != GameState::Flying)
    {
        return;
    }
    // The circle's centre is relative to the bunch, so the bunch's own translation is added to get
    // a place in the world.
    const Vec3 at = world.banana->circle->GetCenter() + world.banana->GetTransform().GetTranslation();
    const HZR_BoundingBox box = view.GetWorldBounds();
    const float inset = radius * 2.0f;
    // In a view from 0 to 100 with radius 2 the inset is 4, so a bunch at 130 puts the dot at 96.
    // std::clamp needs its lower limit not to exceed the upper, so the view must be at least four
    // radii wide and high.
    const float x = std::clamp(at.x, box.min.x + inset, box.max.x - inset);
    const float y = std::clamp(at.y, box.min.y + inset, box.max.y - inset);
    if (x == at.x && y == at.y)
    {
        return;
    }
    // A dot at the edge with a stroke towards the bunch.
    drawHelper->SetFillColor(CTurnGuide::HeroColor(world.playerOneTurn ? 1 : 2));
    drawHelper->DrawCircle(x, y, 0.0f, radius);
    // The dot differs from the bunch's place here, so the vector has a length to normalise. The
    // stroke is as long as the inset and, pointing straight out, ends at the view's edge.
    Vec3 towards = at - Vec3(x, y, 0.0f);
    towards.Normalize();
    drawHelper->DrawLine(x, y, 0.0f, x + towards.x * inset, y + towards.y * inset, 0.0f);
}

void CGuideOverlay::DrawCoachLabel(const HZR_WindowHandler& view)
{
    const std::vector<Vec3>& path = trail.CoachPath();
    if (aimHelp != CGameSettings::AimHelp::Coach || path.empty())
    {
        return;
    }
    const HZR_BoundingBox box = view.GetWorldBounds();
    const Vec3* highest = nullptr;
    // Looks only at points inside the view, since the label needs a visible place. On a tie the
    // earlier point wins. If the whole path lies outside there is no label.
    for (const Vec3& at : path)
    {
        if (box.ContainsPoint(at.x, at.y, 0.0f) && (!highest || at.y > highest->y))
        {
            highest = &at;
        }
    }
    if (!highest)
    {
        return;
    }
    const CThrowPlanner::Throw& hit = trail.CoachThrow();
    wchar_t text[96];
    // Steering is mentioned only when the throw uses it; its ticks become seconds through the
    // length of a tick.
    if (hit.steerTicks > 0)
    {
        std::swprintf(text, sizeof text / sizeof text[0], L"Coach: power %.1f, angle %.0f\u00b0, steer %.1f s",
                      hit.power, hit.angle, hit.steerTicks * kTickMilliseconds / 1000.0);
    }
    else
    {
        std::swprintf(text, sizeof text / sizeof text[0], L"Coach: power %.1f, angle %.0f\u00b0", hit.power,
                      hit.angle);
    }
    DrawLabelAbove(view, text, adviceColor, *highest, 1);
}

void CGuideOverlay::DrawPowerScale(const HZR_WindowHandler& view)
{
    if (!world.aimMarker.IsVisible())
    {
        return;
    }
    HZR_DrawHelper& helper = *drawHelper;
    // Drawn in the bar's own space at full power. The bar is centred on its
    // node and grows from its near edge (the pivot, half a unit below the
    // middle), so at power p its far edge sits at p / kMaxPower - 0.5: the
    // frame runs from no power to full, with a tick at each whole power.
    HZR_Transform full = world.powerBar.GetTransform();
    // Works on a copy, so the bar in the world keeps its length. Only the y scale is replaced,
    // which makes the frame the same height whatever the present power.
    full.SetScale(full.GetScale().x, kMaxPower * kPowerBarPerPower, full.GetScale().z);
    const auto farEdge = [](float power)
    {
        return power / kMaxPower - 0.5f;
    };
    const float bottom = farEdge(0.0f);
    const float top = farEdge(kMaxPower);
    helper.SetFillColor(scaleColor);
    // The bar's transform holds only up to PopMatrix; the label below is placed from world
    // coordinates and must not be drawn under it.
    helper.PushMatrix();
    full.Apply(&helper);
    const float left = -2.0f;
    const float right = 2.0f;
    helper.DrawLine(left, bottom, 0.0f, right, bottom, 0.0f);
    helper.DrawLine(right, bottom, 0.0f, right, top, 0.0f);
    helper.DrawLine(right, top, 0.0f, left, top, 0.0f);
    helper.DrawLine(left, top, 0.0f, left, bottom, 0.0f);
    for (int p = 1; p < static_cast<int>(kMaxPower); ++p)
    {
        const float y = farEdge(static_cast<float>(p));
        // Every fifth tick is twice as long. Zero and full power get no tick, as the frame's own
        // edges mark them.
        helper.DrawLine(left, y, 0.0f, left + (p % 5 == 0 ? 1.2f : 0.6f), y, 0.0f);
    }
    helper.PopMatrix();

    // Power and angle as numbers, above the aim point.
    const Vec3& aim = world.aimMarker.GetCenter();
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition();
    // The horizontal distance loses its sign, so throws to either side read alike: an aim 10 left
    // of and 10 above the hand shows 45, not 135. An aim below the hand gives a negative angle.
    const double angle =
        std::atan2(static_cast<double>(aim.y - hand.y), std::fabs(static_cast<double>(aim.x - hand.x))) *
        180.0 / 3.14159265358979323846;
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"Power %.1f / %.0f   Angle %.0f\u00b0", world.power,
                  kMaxPower, angle);
    DrawLabelAbove(view, text, scaleColor, aim, 2);
}

void CGuideOverlay::DrawLabelAbove(const HZR_WindowHandler& view, const wchar_t* text, HZR_Color color,
                                   const Vec3& at, int rise)
{
    int dx = 0;
    int dy = 0;
    view.WorldToDevice(at.x, at.y, dx, dy);
    int x = 0;
    int y = 0;
    // Without a window position for the point the label is left out.
    if (view.FlipVertical(dx, dy, x, y))
    {
        // Below the indicator's line, and whole near the view's sides (the
        // line is about 16 sizes wide).
        const int size = TextSize(view);
        const int half = 8 * size;
        const int width = view.GetWindow().ClientWidth();
        // With a width of 720 and a size of 20 the half line is 160, so a point at 50 moves the
        // label's centre to 160. A window no wider than the line gets it in the middle, since the
        // clamp's limits would otherwise cross.
        DrawLine(view, text, color, width > 2 * half ? std::clamp(x, half, width - half) : width / 2,
                 std::max(y - rise * size, 3 * size), size);
    }
}
