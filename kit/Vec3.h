#pragma once

// A point or direction of three single-precision floats. Every operation
// rounds its results to float.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    // Summed x, then y, then z, rounding after each addition.
    float LengthSq() const;
    float Length() const;
    // Divides by the length unless it is 0; returns the vector itself.
    Vec3& Normalize();

    bool operator==(const Vec3& other) const = default;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& v, float s);
