#pragma once

#include "CAppHandlerBase.h"
#include "GameConstants.h"
#include "Vec3.h"

// The view of the whole level: announcements and the outline of the
// close-up's rectangle; at a turn's start the left button moves that
// rectangle and a right-button drag zooms it.
class CWorldHandler : public CAppHandlerBase
{
public:
    CWorldHandler(CGameWorld& world, CGameInput& input);

    void OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y) override;
    void DrawOverlay() override;
    // While locked the mouse does nothing (the other machine's turn).
    void SetLocked(bool lock) { locked = lock; }

    // 0.1 (45 device pixels or more left of the press) to 2.0 (50 or more
    // right of it); only the horizontal distance counts.
    float ZoomScale(std::int32_t dx) const;
    // The zoom factor narrowed so the close-up, resized from its size at the
    // press, stays between the smallest size and the level's view.
    float LimitZoom(float scale) const;

    // One full zoom-in from the usual 66 x 40 close-up; smaller rectangles
    // only magnify the mapping towards overflow.
    static constexpr float smallestCloseUpWidth = 6.6f;
    static constexpr float smallestCloseUpHeight = 4.0f;

    Vec3 dragStart;
    // The rectangle's size at the last right press; until the first one, the
    // close-up's size at the start, so a drag without a press zooms from it.
    float startWidth = kCloseUpWidth;
    float startHeight = kCloseUpHeight;

private:
    bool locked = false;
};
