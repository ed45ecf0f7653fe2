#pragma once

#include "HZR_Color.h"
#include "Vec3.h"

#include <string>

class HZR_BoundingVolume;
class HZR_DrawHelper;

// A drawable shape with its drawing attributes. It knows nothing of
// transforms: whoever draws it has placed the draw helper already.
class HZR_Primitive
{
public:
    HZR_Primitive();
    virtual ~HZR_Primitive();

    HZR_Primitive(const HZR_Primitive&) = delete;
    HZR_Primitive& operator=(const HZR_Primitive&) = delete;

    virtual void Update(float dt);
    // Builds the shape from a press point (extend false) and a drag point (extend true).
    virtual void Define(bool extend, float x, float y);
    virtual void MoveTo(float x, float y);
    virtual Vec3 GetLocation() const;
    // Null when the kind has no volume; the pointer stays owned by the primitive.
    virtual HZR_BoundingVolume* GetBoundingVolume(int level);
    // Keeps the speed, turns the velocity to point from (x, y, z) towards the location.
    virtual void DeflectFrom(float x, float y, float z);
    virtual void SetDrawAttributes(HZR_DrawHelper* helper) const;
    virtual void DrawGeometry(int level, HZR_DrawHelper* helper) = 0;

    // Nothing when invisible; otherwise attributes, geometry and, when asked, the outline of the volume.
    void Draw(int level, HZR_DrawHelper* helper);
    void DrawBoundingVolume(int level, HZR_DrawHelper* helper, HZR_Color color);

    void SetVisible(bool on) { visible = on; }
    bool IsVisible() const { return visible; }
    void SetShowBounds(bool on) { showBounds = on; }
    bool GetShowBounds() const { return showBounds; }
    void SetVelocity(float x, float y, float z) { velocity = Vec3(x, y, z); }
    const Vec3& GetVelocity() const { return velocity; }
    void SetFillColor(HZR_Color color) { fillColor = color; }
    HZR_Color GetFillColor() const { return fillColor; }
    void SetShadeColor(HZR_Color color) { shadeColor = color; }
    HZR_Color GetShadeColor() const { return shadeColor; }
    void SetShadeMode(int mode) { shadeMode = mode; }
    int GetShadeMode() const { return shadeMode; }
    int GetFillMode() const { return fillMode; }
    void SetBlending(bool on) { blending = on; }
    bool GetBlending() const { return blending; }
    void SetTextureName(const std::wstring& name) { textureName = name; }
    const std::wstring& GetTextureName() const { return textureName; }
    void SetTextured(bool on) { textured = on; }
    bool GetTextured() const { return textured; }

protected:
    // The base attributes plus shade colour, shade mode and fill mode: what a
    // circle or a rectangle hands over.
    void SetShadedAttributes(HZR_DrawHelper* helper) const;

    Vec3 velocity;

private:
    bool visible = true;
    HZR_Color fillColor;
    HZR_Color shadeColor;
    int fillMode = 2;
    int shadeMode = 1;
    bool showBounds = false;
    bool blending = false;
    bool textured = false;
    std::wstring textureName;
};
