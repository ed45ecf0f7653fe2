/*
 * Turns left-button mouse input on the close-up view into aim commands at world points, and draws
 * that view's overlay. Both mouse handlers ignore input while locked, and echo a press or drag in
 * the status only when ApplyEvent returns true.
 */
#include "CEditorHandler.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CGuideOverlay.h"
#include "StatusFormat.h"

CEditorHandler::CEditorHandler(CGameWorld& world, CGameInput& input) : CAppHandlerBase(world, input) {}

void CEditorHandler::OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (!(flags & MouseFlagLeft) || locked)
    {
        return;
    }
    const MousePoint at = MouseToWorld(x, y);
    if (!down)
    {
        // A release has no echo, so the status text is left as it was.
        input.ApplyEvent({CommandType::AimRelease, at.wx, at.wy});
    }
    else if (input.ApplyEvent({CommandType::AimPress, at.wx, at.wy}))
    {
        // Window pixels here, unlike the other mouse messages.
        SetStatusEcho(L"Editor: Left Mouse down at(%d, %d)", x, y);
    }
}

void CEditorHandler::OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (!(flags & MouseFlagLeft) || locked)
    {
        return;
    }
    const MousePoint at = MouseToWorld(x, y);
    if (input.ApplyEvent({CommandType::AimMove, at.wx, at.wy}))
    {
        SetStatusEcho(L"Editor: Left Mouse drag to(%d %d)", at.dx, at.dy);
    }
}

void CEditorHandler::DrawOverlay()
{
    DrawTexts(true);
    world.aimMarker.Draw(2, &drawHelper);
    world.powerBar.Draw(2, &drawHelper);
    // Drawn last, so the guide's marks lie over the texts, marker and bar.
    if (guide)
    {
        guide->DrawCloseUp(*this, drawHelper);
    }
}
