/*
 * Checks the matrix conventions that drawing relies on. Points are row vectors: they multiply from
 * the left, so in a product the left factor acts first, and translation sits in the bottom row.
 * MatrixStack puts each local operation in front of what it holds, so calls are written in the
 * reverse of the order in which a point meets them.
 */
#include "Matrix4.h"
#include "MatrixStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float halfPi = std::numbers::pi_v<float> / 2.0f;

struct Point
{
    float x, y, z;
};

Point Map(const Matrix4& m, Point p)
{
    // p is this function's own copy, so the in-place transform leaves the caller's point alone.
    m.TransformCoord(p.x, p.y, p.z);
    return p;
}

void ExpectNear(Point actual, Point expected)
{
    // halfPi is rounded, so its cosine is not quite 0 and exact comparison would fail.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST(Matrix4, RotationZTurnsCounterClockwiseWithFloatTrigonometry)
{
    ExpectNear(Map(Matrix4::RotationZ(halfPi), {1, 0, 0}), {0, 1, 0});
    ExpectNear(Map(Matrix4::RotationZ(halfPi), {0, 1, 0}), {-1, 0, 0});

    const float angle = 0.3f;
    const Matrix4 r = Matrix4::RotationZ(angle);
    // These compare exactly, so sine and cosine must come out as the same floats as the float
    // overloads give.
    EXPECT_EQ(r.m[0][0], std::cos(angle));
    EXPECT_EQ(r.m[0][1], std::sin(angle));
    EXPECT_EQ(r.m[1][0], -std::sin(angle));
    EXPECT_EQ(r.m[1][1], std::cos(angle));
}

TEST(Matrix4, ProductAppliesLeftFactorFirst)
{
    const Matrix4 t = Matrix4::Translation(1, 0, 0);
    const Matrix4 s = Matrix4::Scaling(2, 3, 4);
    // (1, 1, 1) is moved to (2, 1, 1) and then scaled to (4, 3, 4); the other way round it is
    // scaled to (2, 3, 4) and then moved to (3, 3, 4).
    ExpectNear(Map(Matrix4::Multiply(t, s), {1, 1, 1}), {4, 3, 4});
    ExpectNear(Map(Matrix4::Multiply(s, t), {1, 1, 1}), {3, 3, 4});
}

TEST(Matrix4, TransformCoordDividesByW)
{
    Matrix4 m = Matrix4::Translation(2, 4, 6);
    // Makes w come out as 2 for the origin, so (2, 4, 6) is halved.
    m.m[3][3] = 2.0f;
    ExpectNear(Map(m, {0, 0, 0}), {1, 2, 3});
}

TEST(MatrixStack, NewestLocalOperationMapsFirst)
{
    MatrixStack stack;
    stack.TranslateLocal(10, 0, 0);
    stack.RotateZLocal(halfPi);
    // Rotated first, then translated.
    ExpectNear(Map(stack.Top(), {1, 0, 0}), {10, 1, 0});

    stack.LoadIdentity();
    stack.RotateZLocal(halfPi);
    stack.TranslateLocal(10, 0, 0);
    ExpectNear(Map(stack.Top(), {1, 0, 0}), {0, 11, 0});
}

TEST(MatrixStack, NodeTransformAboutPivot)
{
    // Translation (10, 0, 0), scale (2, 2, 1), no rotation, pivot (1, 1, 0):
    // move by -pivot, scale, rotate, move back, translate.
    MatrixStack stack;
    stack.TranslateLocal(10, 0, 0);
    stack.TranslateLocal(1, 1, 0);
    stack.RotateZLocal(0.0f);
    stack.ScaleLocal(2, 2, 1);
    stack.TranslateLocal(-1, -1, 0);
    // (2, 1) goes to (1, 0) off the pivot, (2, 0) scaled, (3, 1) back on the pivot and (13, 1)
    // translated.
    const Point p = Map(stack.Top(), {2, 1, 0});
    EXPECT_EQ(p.x, 13.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST(MatrixStack, PushAndPopRestoreTheTop)
{
    MatrixStack stack;
    stack.TranslateLocal(1, 2, 3);
    const Matrix4 saved = stack.Top();

    stack.Push();
    EXPECT_EQ(stack.Top(), saved);
    stack.ScaleLocal(5, 5, 5);
    EXPECT_FALSE(stack.Top() == saved);
    stack.Pop();
    EXPECT_EQ(stack.Top(), saved);

    // The last matrix popped leaves the identity.
    stack.Pop();
    EXPECT_EQ(stack.Top(), Matrix4::Identity());
    // Popping again after the last matrix has gone changes nothing.
    stack.Pop();
    EXPECT_EQ(stack.Top(), Matrix4::Identity());
}
