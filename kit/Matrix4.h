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
    // A node's placement put in front of outer, one factor at a time: a
    // point meets -pivot, scale, rotation, +pivot, +translation, then outer.
    // Drawing and the game's world-space conversions both place nodes with
    // this, so they agree to the last bit.
    static Matrix4 Placed(const Matrix4& outer, float tx, float ty, float tz, float sx, float sy, float sz,
                          float radians, float px, float py, float pz);

    // Maps (x, y, z, 1) and divides by the resulting w.
    void TransformCoord(float& x, float& y, float& z) const;

    bool operator==(const Matrix4& other) const;
};
