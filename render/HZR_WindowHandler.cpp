/*
 * Keeps a view's window and world rectangle and converts points between them. Both directions read
 * the client size and bounds afresh on each call, so a resize or new bounds count at once, and
 * both fall back to a centre when HasMapping refuses. Device y runs upwards, so window mouse
 * positions have to pass through FlipVertical before DeviceToWorld.
 */
#include "HZR_WindowHandler.h"

#include "HZR_Color.h"
#include "HZR_DrawHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
// Far beyond any screen, yet small enough that the text offsets added to a
// device pixel further down cannot overflow.
constexpr double pixelLimit = 1 << 24;

// Saturates instead of overflowing when a tiny world rectangle maps a point
// far off screen; NaN maps to 0.
int RoundHalfAway(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    value = std::clamp(value, -pixelLimit, pixelLimit);
    // Adding half and cutting off the fraction turns 2.5 into 3 and -2.5 into -3. The clamp above
    // also keeps the cast within the range of int.
    return static_cast<int>(value >= 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5));
}

void DrawOutline(HZR_DrawHelper* helper, const HZR_BoundingBox& box, const HZR_Color& color)
{
    if (!helper)
    {
        return;
    }
    helper->ResetAttributes();
    helper->SetShadeMode(0);
    helper->SetFillMode(1);
    helper->SetFillColor(color);
    helper->DrawRectangle(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
}
} // namespace

HZR_WindowHandler::HZR_WindowHandler() = default;

HZR_WindowHandler::~HZR_WindowHandler() = default;

bool HZR_WindowHandler::AttachToWindow(const WindowRef& newWindow)
{
    if (!newWindow.IsAlive())
    {
        return false;
    }
    window = newWindow;
    return true;
}

// The window stays stored, so GetWindow and the mapping still work after a detach for as long as
// that window lives.
void HZR_WindowHandler::DetachFromWindow() {}

void HZR_WindowHandler::OnMouseButton(bool, std::uint32_t, std::int32_t, std::int32_t) {}

void HZR_WindowHandler::OnMouseMove(std::uint32_t, std::int32_t, std::int32_t) {}

void HZR_WindowHandler::SetWorldBounds(const HZR_BoundingBox& box)
{
    worldBounds.min = box.min;
    worldBounds.max = box.max;
}

HZR_BoundingBox HZR_WindowHandler::GetWorldBounds() const
{
    return worldBounds;
}

void HZR_WindowHandler::ResizeWindow(int width, int height)
{
    if (QWidget* widget = window.Widget())
    {
        widget->resize(width, height);
        widget->update();
    }
}

void HZR_WindowHandler::GetClientSize(int& width, int& height) const
{
    width = window.ClientWidth();
    height = window.ClientHeight();
}

bool HZR_WindowHandler::HasMapping() const
{
    // Just a zero extent of the bounds is refused; a negative one would pass and mirror the
    // mapping.
    return window.IsAlive() && window.ClientWidth() > 0 && window.ClientHeight() > 0 &&
           worldBounds.Width() != 0.0f && worldBounds.Height() != 0.0f;
}

void HZR_WindowHandler::DeviceToWorld(int dx, int dy, float& wx, float& wy) const
{
    const Vec3 c = worldBounds.GetCenter();
    if (!HasMapping())
    {
        wx = c.x;
        wy = c.y;
        return;
    }
    int clientWidth = 0;
    int clientHeight = 0;
    GetClientSize(clientWidth, clientHeight);
    const double w = worldBounds.Width();
    const double h = worldBounds.Height();
    // Offset from the client centre times world units per pixel. With bounds from x = 0 to 10 and
    // a client width of 200, pixel 50 gives 5 + (50 - 100) * (10 / 200) = 2.5. The sum is done in
    // double and narrowed once at the end.
    wx = static_cast<float>(c.x + (dx - clientWidth * 0.5) * (w / clientWidth));
    wy = static_cast<float>(c.y + (dy - clientHeight * 0.5) * (h / clientHeight));
}

void HZR_WindowHandler::WorldToDevice(float wx, float wy, int& dx, int& dy) const
{
    int clientWidth = 0;
    int clientHeight = 0;
    GetClientSize(clientWidth, clientHeight);
    if (!HasMapping())
    {
        dx = RoundHalfAway(0.5 * clientWidth);
        dy = RoundHalfAway(0.5 * clientHeight);
        return;
    }
    const Vec3 c = worldBounds.GetCenter();
    // First to -1..1 across the bounds, then to pixels: with bounds from 0 to 10 and a width of
    // 200, 2.5 gives -0.5 and then (-0.5 + 1) * 100 = 50, the reverse of DeviceToWorld. Points
    // outside the bounds are not held to the client area and give pixels beyond it.
    const auto nx = static_cast<float>((static_cast<double>(wx) - c.x) / (worldBounds.Width() * 0.5));
    const auto ny = static_cast<float>((static_cast<double>(wy) - c.y) / (worldBounds.Height() * 0.5));
    dx = RoundHalfAway((nx + 1.0) * (0.5 * clientWidth));
    dy = RoundHalfAway((ny + 1.0) * (0.5 * clientHeight));
}

void HZR_WindowHandler::DrawWorldBounds(HZR_DrawHelper* helper)
{
    DrawOutline(helper, worldBounds, HZR_Color().SetFloat(1.0f, 0.0f, 0.0f, 1.0f));
}

void HZR_WindowHandler::DrawBoxOutline(HZR_DrawHelper* helper, HZR_BoundingBox box, bool highlighted)
{
    HZR_Color color;
    if (highlighted)
    {
        color.SetFloat(0.0f, 1.0f, 0.0f, 1.0f);
    }
    else
    {
        color.SetFloat(1.0f, 0.0f, 0.0f, 1.0f);
    }
    DrawOutline(helper, box, color);
}

bool HZR_WindowHandler::FlipVertical(int x, int y, int& flippedX, int& flippedY) const
{
    if (!window.IsAlive())
    {
        return false;
    }
    flippedX = x;
    // With a height of 100, y = 30 becomes 70 and 70 becomes 30 again. Row 0 becomes 100, which
    // DeviceToWorld maps to the upper edge of the bounds.
    flippedY = window.ClientHeight() - y;
    return true;
}

float HZR_WindowHandler::GetAspectRatio() const
{
    const int height = window.ClientHeight();
    if (!window.IsAlive() || height <= 0)
    {
        return 0.0f;
    }
    // The casts keep the fraction: 800 by 600 gives about 1.33, where integer division would give
    // 1.
    return static_cast<float>(window.ClientWidth()) / static_cast<float>(height);
}
