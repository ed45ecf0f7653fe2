/*
 * Keeps the current matrix at the back of a vector that holds at least one entry from construction
 * on, so back() needs no check. Push duplicates the current matrix, local operations change the
 * copy, and Pop returns to the saved one.
 */
#include "MatrixStack.h"

MatrixStack::MatrixStack() : matrices{Matrix4::Identity()} {}

void MatrixStack::LoadIdentity()
{
    matrices.back() = Matrix4::Identity();
}

void MatrixStack::Push()
{
    // push_back accepts a reference into its own vector, even when it has to reallocate.
    matrices.push_back(matrices.back());
}

void MatrixStack::Pop()
{
    if (matrices.size() > 1)
    {
        matrices.pop_back();
    }
    else
    {
        matrices.back() = Matrix4::Identity();
    }
}

void MatrixStack::TranslateLocal(float x, float y, float z)
{
    matrices.back() = Matrix4::Multiply(Matrix4::Translation(x, y, z), matrices.back());
}

void MatrixStack::RotateZLocal(float radians)
{
    matrices.back() = Matrix4::Multiply(Matrix4::RotationZ(radians), matrices.back());
}

void MatrixStack::ScaleLocal(float x, float y, float z)
{
    // After a translation by x 5, scaling by 2 takes a point at x = 1 to 2 first and then to 7.
    matrices.back() = Matrix4::Multiply(Matrix4::Scaling(x, y, z), matrices.back());
}

void MatrixStack::PlaceLocal(float tx, float ty, float tz, float sx, float sy, float sz, float radians,
                             float px, float py, float pz)
{
    matrices.back() = Matrix4::Placed(matrices.back(), tx, ty, tz, sx, sy, sz, radians, px, py, pz);
}

const Matrix4& MatrixStack::Top() const
{
    return matrices.back();
}
