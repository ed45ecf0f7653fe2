#include "CEditorHandler.h"

#include "CGameWorld.h"
#include "StatusFormat.h"

CEditorHandler::CEditorHandler(CGameWorld& world) : CAppHandlerBase(world)
{
}

void CEditorHandler::OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y)
{
    if (!(flags & MouseFlagLeft) || world.state != GameState::Aiming)
    {
        return;
    }
    int dx = 0;
    int dy = 0;
    float wx = 0.0f;
    float wy = 0.0f;
    MouseToWorld(x, y, dx, dy, wx, wy);
    if (down)
    {
        world.PlaceAimMarker(wx, wy, 0.0f, true);
        // Window pixels here, unlike the other mouse messages.
        SetStatusFormat(L"Editor: Left Mouse down at(%d, %d)", x, y);
        return;
    }
    world.PlaceAimMarker(wx, wy, 0.0f, false);
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition(&world.drawHelper);
    Vec3 direction = Vec3(wx, wy, 0.0f) - hand;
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
    int dx = 0;
    int dy = 0;
    float wx = 0.0f;
    float wy = 0.0f;
    MouseToWorld(x, y, dx, dy, wx, wy);
    world.PlaceAimMarker(wx, wy, 0.0f, true);
    SetStatusFormat(L"Editor: Left Mouse drag to(%d %d)", dx, dy);
}

void CEditorHandler::DrawOverlay()
{
    DrawTexts(true);
    world.aimMarker.Draw(2, &world.drawHelper);
    world.powerBar.Draw(2, &world.drawHelper);
}
