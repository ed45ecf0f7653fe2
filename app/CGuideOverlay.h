#pragma once

#include "CGameSettings.h"
#include "HZR_Color.h"
#include "Vec3.h"

#include <string>
#include <vector>

class CGameWorld;
class CThrowTrail;
class CTurnGuide;
class HZR_WindowHandler;
class HZRD3D_DrawHelper;

// The guidance drawn over the views, after everything the game itself
// draws: the indicator and the hint in the close-up, markers over the
// heroes, the power scale and angle while aiming, the last throws' paths, the
// coach's path and a pointer to a bunch outside a view. Draws only; the
// world's state is read, never written, and the draw helper's modes are left
// as they were found.
class CGuideOverlay
{
public:
    CGuideOverlay(CGameWorld& world, const CTurnGuide& turn, const CThrowTrail& trail);

    // Off, only the counters are drawn (when asked for).
    void SetGuidance(bool on) { guidance = on; }
    void SetAimHelp(CGameSettings::AimHelp help) { aimHelp = help; }
    // In full screen the counters and the way back are drawn over the
    // level's view.
    void SetCounters(bool show) { counters = show; }
    // The finished throws' paths, drawn with the level before anything
    // moving: they lie behind what happens now, and stay put until the
    // next throw.
    void DrawStillMarks(HZRD3D_DrawHelper& helper);
    // Each with the view's own draw helper.
    void DrawCloseUp(const HZR_WindowHandler& view, HZRD3D_DrawHelper& helper);
    void DrawOverview(const HZR_WindowHandler& view, HZRD3D_DrawHelper& helper);
    // The game's own text at that index is left out while guidance is on: an
    // older banner under a newer one at the same place, and the movement
    // banner once the movement time is over.
    bool HidesText(int index) const;

private:
    // Common to both views: the path in flight, hero markers, the bunch
    // pointer.
    void DrawWorldMarks(const HZR_WindowHandler& view, float markerRadius);
    void DrawPath(const std::vector<Vec3>& path, HZR_Color color);
    void DrawPowerScale(const HZR_WindowHandler& view);
    // A line `rise` text sizes above that world point of the view.
    void DrawLabelAbove(const HZR_WindowHandler& view, const wchar_t* text, HZR_Color color, const Vec3& at,
                        int rise);
    // The coach's throw in numbers, above the highest point of its path in the view.
    void DrawCoachLabel(const HZR_WindowHandler& view);
    void DrawBunchPointer(const HZR_WindowHandler& view, float radius);
    // A line of text centred on x at window pixel row y (client pixels).
    void DrawLine(const HZR_WindowHandler& view, const std::wstring& text, HZR_Color color, int x, int y,
                  int size);
    void DrawCounters(const HZR_WindowHandler& view);
    int TextSize(const HZR_WindowHandler& view) const;

    CGameWorld& world;
    const CTurnGuide& turn;
    const CThrowTrail& trail;
    CGameSettings::AimHelp aimHelp = CGameSettings::AimHelp::LastThrow;
    bool guidance = true;
    bool counters = false;
    // The view's helper while one of its Draw calls runs.
    HZRD3D_DrawHelper* drawHelper = nullptr;
};
