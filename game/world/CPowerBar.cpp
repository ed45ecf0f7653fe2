/*
 * Builds the bar as a hidden rectangle placed at the given point, and steps the throw power up and
 * down.
 */
#include "CPowerBar.h"

#include "GameConstants.h"
#include "HZR_PrimitiveRectangleXY.h"

#include <memory>

CPowerBar::CPowerBar(float x, float y, float z) : HZR_SceneNode(L"PowerBar", nullptr)
{
    auto bar = std::make_unique<HZR_PrimitiveRectangleXY>();
    bar->SetCorners(-2.0f, 0.0f, 0.0f, 2.0f, 1.0f, 0.0f);
    bar->MoveTo(x, y);
    // Shown only while the aim button is held.
    bar->SetVisible(false);
    bar->SetFillColor(HZR_Color::FromRGBA(255, 255, 0, 100));
    bar->SetShadeMode(0);
    SetPrimitive(bar.release());
    HZR_Transform transform = GetTransform();
    transform.SetPivot(x, y, z);
    SetTransform(transform);
}

// Clamping to the exact bound is what lets the next call see it and turn: rising from 9.95 with dt
// 0.025 gives 10, then 9.9.
void CPowerBar::Pulse(float& power, bool& rising, float dt)
{
    if (power >= kMaxPower || power <= kMinPower)
        rising = !rising;
    if (rising)
        power += kPowerRate * dt;
    else
        power -= kPowerRate * dt;
    if (power >= kMaxPower)
        power = kMaxPower;
    if (power <= kMinPower)
        power = kMinPower;
}
