/*
 * Holds the drawing attributes and supplies default operations that draw nothing and return false,
 * for a derived helper to override. Colours, modes and the texture name are stored here for it to
 * read back, while blending and texturing requests are not recorded.
 */
#include "HZR_DrawHelper.h"

HZR_DrawHelper::HZR_DrawHelper()
{
    // Virtual dispatch is not active yet, so this never reaches a device.
    ResetAttributes();
}

HZR_DrawHelper::~HZR_DrawHelper() = default;

bool HZR_DrawHelper::DrawPoint(float, float, float)
{
    return false;
}
bool HZR_DrawHelper::DrawLine(float, float, float, float, float, float)
{
    return false;
}
bool HZR_DrawHelper::DrawCircle(float, float, float, float)
{
    return false;
}
bool HZR_DrawHelper::DrawRectangle(float, float, float, float, float, float)
{
    return false;
}

void HZR_DrawHelper::ResetAttributes()
{
    pointSize = 1.0f;
    // Opacity comes from the second argument, as SetRGB ignores the top byte.
    fillColor.SetRGB(0xFFFFFFFFu, 255);
    shadeColor.SetRGB(0xFFFFFFFFu, 255);
    // Virtual calls, so after construction a derived helper's overrides switch its own state.
    // Shade mode, fill mode, detail level and texture name are left as they were.
    SetBlending(false);
    SetTextured(false);
}

bool HZR_DrawHelper::ApplyTransform(float, float, float, float, float, float, float, float, float, float)
{
    return false;
}

bool HZR_DrawHelper::PushMatrix()
{
    return false;
}
bool HZR_DrawHelper::PopMatrix()
{
    return false;
}
bool HZR_DrawHelper::ResetMatrixStack()
{
    return false;
}
bool HZR_DrawHelper::TransformPoint(Vec3&)
{
    return false;
}

void HZR_DrawHelper::SetShadeMode(int mode)
{
    shadeMode = mode;
}
void HZR_DrawHelper::SetFillMode(int mode)
{
    fillMode = mode;
}
bool HZR_DrawHelper::SetBlending(bool)
{
    return false;
}
void HZR_DrawHelper::SetTextureName(const std::wstring& name)
{
    textureName = name;
}
bool HZR_DrawHelper::SetTextured(bool)
{
    return false;
}

HZR_Color HZR_DrawHelper::SetFillColor(HZR_Color color)
{
    // Returning the old colour lets a caller change it for one shape and put it back afterwards.
    const HZR_Color previous = fillColor;
    fillColor = color;
    return previous;
}

HZR_Color HZR_DrawHelper::SetShadeColor(HZR_Color color)
{
    const HZR_Color previous = shadeColor;
    shadeColor = color;
    return previous;
}
