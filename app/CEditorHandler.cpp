#include "CEditorHandler.h"

#include "CGameWorld.h"
#include "StatusFormat.h"

CEditorHandler::CEditorHandler(CGameWorld& world) : CAppHandlerBase(world) {}

void CEditorHandler::OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (!(flags & MouseFlagLeft) || world.state != GameState::Aiming)
    {
        return;
    }
    const MousePoint at = MouseToWorld(x, y);
    if (down)
    {
        world.PlaceAimMarker(at.wx, at.wy, 0.0f, true);
        // Window pixels here, unlike the other mouse messages.
        SetStatusFormat(L"Editor: Left Mouse down at(%d, %d)", x, y);
        return;
    }
    world.PlaceAimMarker(at.wx, at.wy, 0.0f, false);
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition(&world.drawHelper);
    Vec3 direction = Vec3(at.wx, at.wy, 0.0f) - hand;
    direction.Normalize();
    if (world.banana)
    {
        // A second release before the swing ends stops it and throws again.
        world.throwing = !world.throwing;
        const Vec3 velocity = direction * (world.power * 9.0f);
        world.Launch(velocity.x, velocity.y, velocity.z);
    }
}

void CEditorHandler::OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (!(flags & MouseFlagLeft) || world.state != GameState::Aiming)
    {
        return;
    }
    const MousePoint at = MouseToWorld(x, y);
    world.PlaceAimMarker(at.wx, at.wy, 0.0f, true);
    SetStatusFormat(L"Editor: Left Mouse drag to(%d %d)", at.dx, at.dy);
}

void CEditorHandler::DrawOverlay()
{
    DrawTexts(true);
    world.aimMarker.Draw(2, &world.drawHelper);
    world.powerBar.Draw(2, &world.drawHelper);
}
