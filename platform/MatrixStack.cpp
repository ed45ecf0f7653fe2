/*
 * Each operation works on the back matrix; the constructor and Pop keep at least one there, so
 * back() is valid throughout.
 */
#include "MatrixStack.h"

MatrixStack::MatrixStack() : matrices{Matrix4::Identity()} {}

void MatrixStack::LoadIdentity()
{
    matrices.back() = Matrix4::Identity();
}

void MatrixStack::Push()
{
    matrices.push_back(matrices.back());
}

void MatrixStack::Pop()
{
    // The last matrix is reset, never removed.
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
    // Multiplied on the left, so it applies before the existing mapping: ScaleLocal by 2, then
    // TranslateLocal by 3, takes x = 1 to 8.
    matrices.back() = Matrix4::Multiply(Matrix4::Translation(x, y, z), matrices.back());
}

void MatrixStack::RotateZLocal(float radians)
{
    matrices.back() = Matrix4::Multiply(Matrix4::RotationZ(radians), matrices.back());
}

void MatrixStack::ScaleLocal(float x, float y, float z)
{
    matrices.back() = Matrix4::Multiply(Matrix4::Scaling(x, y, z), matrices.back());
}

const Matrix4& MatrixStack::Top() const
{
    return matrices.back();
}
