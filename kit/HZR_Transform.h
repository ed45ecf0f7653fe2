#pragma once

#include "Matrix4.h"
#include "Vec3.h"

class HZR_DrawHelper;

// Placement of a node in its parent's space: a point p maps to
// R(S(p - pivot)) + pivot + translation. Degrees at the interface, radians inside.
class HZR_Transform
{
public:
    HZR_Transform() = default;

    const Vec3& GetTranslation() const { return translation; }
    void SetTranslation(float x, float y, float z) { translation = Vec3(x, y, z); }
    const Vec3& GetScale() const { return scale; }
    void SetScale(float x, float y, float z) { scale = Vec3(x, y, z); }
    const Vec3& GetPivot() const { return pivot; }
    void SetPivot(float x, float y, float z) { pivot = Vec3(x, y, z); }

    float GetRotation() const;
    void SetRotation(float degrees);
    float GetRotationRadians() const { return rotation; }
    // Exactly as GetRotationRadians gave it (a saved state comes back bit for bit).
    void SetRotationRadians(float radians) { rotation = radians; }

    // Hands the ten values to the helper's ApplyTransform.
    void Apply(HZR_DrawHelper* helper) const;
    // This placement in front of outer (Matrix4::Placed), as drawing applies it.
    Matrix4 PlacedIn(const Matrix4& outer) const;

private:
    Vec3 translation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
    Vec3 pivot;
};
