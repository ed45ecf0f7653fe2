#pragma once

// A 4x4 float matrix for row vectors: a point p maps as p * M, so in a product
// A * B the mapping A is applied first.
struct Matrix4
{
    float m[4][4];

    static Matrix4 Identity();
    static Matrix4 Translation(float x, float y, float z);
    static Matrix4 Scaling(float x, float y, float z);
    // Counter-clockwise about +z when y points up.
    static Matrix4 RotationZ(float radians);
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

    // Maps (x, y, z, 1) and divides by the resulting w.
    void TransformCoord(float& x, float& y, float& z) const;

    bool operator==(const Matrix4& other) const;
};
