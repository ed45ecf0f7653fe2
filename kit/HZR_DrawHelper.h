#pragma once

#include "HZR_Color.h"
#include "Vec3.h"

#include <string>

// The one drawing interface of the kit and the game. This base stores the
// attributes and answers every drawing, matrix and device operation with
// false; a device-bound helper derives from it and draws.
class HZR_DrawHelper
{
public:
    HZR_DrawHelper();
    virtual ~HZR_DrawHelper();

    HZR_DrawHelper(const HZR_DrawHelper&) = delete;
    HZR_DrawHelper& operator=(const HZR_DrawHelper&) = delete;

    virtual bool DrawPoint(float x, float y, float z);
    virtual bool DrawLine(float x1, float y1, float z1, float x2, float y2, float z2);
    virtual bool DrawCircle(float x, float y, float z, float radius);
    virtual bool DrawRectangle(float x1, float y1, float z1, float x2, float y2, float z2);
    // Point size 1, both colours opaque white, blending and texturing off.
    virtual void ResetAttributes();
    // Multiplies the transform onto the front of the current matrix, so the
    // new transform maps a point before what was there.
    virtual bool ApplyTransform(float tx, float ty, float tz, float sx, float sy, float sz, float radians,
                                float px, float py, float pz);
    virtual bool PushMatrix();
    virtual bool PopMatrix();
    virtual bool ResetMatrixStack();
    virtual bool TransformPoint(Vec3& point);
    virtual void SetShadeMode(int mode);
    virtual void SetFillMode(int mode);
    virtual bool SetBlending(bool on);
    virtual void SetTextureName(const std::wstring& name);
    virtual bool SetTextured(bool on);

    int GetDetailLevel() const { return detailLevel; }
    void SetDetailLevel(int level) { detailLevel = level; }
    // Both setters return the colour they replaced.
    HZR_Color SetFillColor(HZR_Color color);
    HZR_Color SetShadeColor(HZR_Color color);

    int GetShadeMode() const { return shadeMode; }
    int GetFillMode() const { return fillMode; }
    float GetPointSize() const { return pointSize; }
    HZR_Color GetFillColor() const { return fillColor; }
    HZR_Color GetShadeColor() const { return shadeColor; }
    const std::wstring& GetTextureName() const { return textureName; }

private:
    int detailLevel = 2;
    int shadeMode = 1;
    int fillMode = 2;
    float pointSize = 1.0f;
    HZR_Color fillColor;
    HZR_Color shadeColor;
    std::wstring textureName;
};
