/*
 * Turns mouse input on the level view into commands for the close-up's rectangle. A right press
 * records the pointer and the rectangle's size, and each later drag scales that recorded size, so
 * rounding or limits met on the way do not add up. Every change goes through ApplyEvent, and the
 * status line echoes only what it accepted.
 */
#include "CWorldHandler.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CGuideOverlay.h"
#include "StatusFormat.h"

#include <algorithm>

CWorldHandler::CWorldHandler(CGameWorld& world, CGameInput& input) : CAppHandlerBase(world, input) {}

void CWorldHandler::OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (!down || locked)
    {
        return;
    }
    // Copied before any command is applied, so the size recorded below is the one at the press.
    const HZR_BoundingBox box = world.editorViewBox;
    const MousePoint at = MouseToWorld(x, y);
    if (flags & MouseFlagLeft)
    {
        if (input.ApplyEvent({CommandType::ViewCentre, at.wx, at.wy}))
        {
            SetStatusEcho(L"World: Left Mouse down at(%d %d)", at.dx, at.dy);
        }
    }
    else if ((flags & MouseFlagRight) && input.ApplyEvent({CommandType::ViewZoomStart}))
    {
        dragStart = Vec3(static_cast<float>(at.dx), static_cast<float>(at.dy), 0.0f);
        startWidth = box.Width();
        startHeight = box.Height();
        SetStatusEcho(L"World: Right Mouse down at(%d %d)", at.dx, at.dy);
    }
}

void CWorldHandler::OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (locked)
    {
        return;
    }
    const MousePoint at = MouseToWorld(x, y);
    // With both buttons held, the left one wins and no zoom takes place.
    if (flags & MouseFlagLeft)
    {
        if (input.ApplyEvent({CommandType::ViewCentre, at.wx, at.wy}))
        {
            SetStatusEcho(L"World: Left Mouse drag to(%d %d)", at.dx, at.dy);
        }
    }
    else if (flags & MouseFlagRight)
    {
        // The size is relative to the one at the press, about the same centre.
        const float scale = LimitZoom(ZoomScale(at.dx));
        if (input.ApplyEvent({CommandType::ViewZoom, startWidth * scale, startHeight * scale}))
        {
            SetStatusEcho(L"World: Right Mouse drag to(%d %d) Scale: %.2f", at.dx, at.dy,
                          static_cast<double>(scale));
        }
    }
}

float CWorldHandler::ZoomScale(std::int32_t dx) const
{
    float distance = static_cast<float>(dx) - dragStart.x;
    if (distance > 50.0f)
    {
        distance = 50.0f;
    }
    else if (distance < -45.0f)
    {
        distance = -45.0f;
    }
    // A drag 25 pixels to the right gives 25 / 50 + 1 = 1.5. The lower clamp at -45 gives 0.1,
    // which keeps the factor above zero.
    return distance / 50.0f + 1.0f;
}

float CWorldHandler::LimitZoom(float scale) const
{
    // A side of zero would make the divisions below fail, so the factor is returned unlimited.
    if (startWidth <= 0.0f || startHeight <= 0.0f)
    {
        return scale;
    }
    // The tighter side decides each limit. A close-up of 33 x 20 at the press may shrink to
    // max(6.6 / 33, 4 / 20) = 0.2; in a level view of 132 x 100 it may grow to min(4, 5) = 4.
    const float largest =
        std::min(world.worldViewBox.Width() / startWidth, world.worldViewBox.Height() / startHeight);
    const float smallest = std::max(smallestCloseUpWidth / startWidth, smallestCloseUpHeight / startHeight);
    // Should the two cross, the smallest size wins.
    return std::max(std::min(scale, largest), smallest);
}

void CWorldHandler::DrawOverlay()
{
    DrawTexts(false);
    DrawBoxOutline(&drawHelper, world.editorViewBox, world.highlightViewBox);
    if (guide)
    {
        guide->DrawOverview(*this, drawHelper);
    }
}
