/*
 * Builds and combines matrices that keep their translation in row 3, as row vectors require.
 * Placed chains the factory results through Multiply, and TransformCoord applies the product to a
 * point.
 */
#include "Matrix4.h"

#include "PortableMath.h"

Matrix4 Matrix4::Identity()
{
    return Scaling(1.0f, 1.0f, 1.0f);
}

Matrix4 Matrix4::Translation(float x, float y, float z)
{
    Matrix4 t = Identity();
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    return t;
}

Matrix4 Matrix4::Scaling(float x, float y, float z)
{
    // The empty braces zero all sixteen elements, so just the diagonal is left to set.
    Matrix4 s{};
    s.m[0][0] = x;
    s.m[1][1] = y;
    s.m[2][2] = z;
    s.m[3][3] = 1.0f;
    return s;
}

Matrix4 Matrix4::RotationZ(float radians)
{
    const float c = portable::CosF(radians);
    const float s = portable::SinF(radians);
    Matrix4 r = Identity();
    r.m[0][0] = c;
    // The row vector (1, 0) maps to (c, s), so a quarter turn takes +x to +y.
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Matrix4 Matrix4::Placed(const Matrix4& outer, float tx, float ty, float tz, float sx, float sy, float sz,
                        float radians, float px, float py, float pz)
{
    // Each product puts its factor in front, so the code runs in reverse of what a point meets.
    // With pivot x 1, scale 2, no rotation, translation x 5 and an identity outer, x = 3 becomes
    // 2, 4, 5 and then 10.
    Matrix4 m = Multiply(Translation(tx, ty, tz), outer);
    m = Multiply(Translation(px, py, pz), m);
    m = Multiply(RotationZ(radians), m);
    m = Multiply(Scaling(sx, sy, sz), m);
    return Multiply(Translation(-px, -py, -pz), m);
}

void Matrix4::TransformCoord(float& x, float& y, float& z) const
{
    // The sums all need the original x, y and z, so the results wait in locals until the last one
    // is done.
    const float tx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float ty = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const float tz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    const float tw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    x = tx / tw;
    y = ty / tw;
    z = tz / tw;
}

bool Matrix4::operator==(const Matrix4& other) const
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // This is float comparison: 0 equals -0, and a NaN element makes a matrix unequal even
            // to itself.
            if (m[i][j] != other.m[i][j])
            {
                return false;
            }
        }
    }
    return true;
}
