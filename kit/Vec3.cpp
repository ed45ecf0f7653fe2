/*
 * Does vector arithmetic component by component; Normalize builds on Length, which builds on
 * LengthSq.
 */
#include "Vec3.h"

#include <cmath>

float Vec3::LengthSq() const
{
    float sum = x * x;
    sum = sum + y * y;
    sum = sum + z * z;
    return sum;
}

float Vec3::Length() const
{
    return std::sqrt(LengthSq());
}

Vec3& Vec3::Normalize()
{
    // Taken once, before x changes; measured again midway, it would mix old and new components.
    const float length = Length();
    if (length != 0.0f)
    {
        x = x / length;
        y = y / length;
        z = z / length;
    }
    return *this;
}

Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3 operator*(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}
