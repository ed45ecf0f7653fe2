#pragma once

#include "Matrix4.h"
#include "RenderTypes.h"

#include <array>

// A device's world, view and projection matrices, all starting as the identity.
class DeviceMatrices
{
public:
    void Set(MatrixKind kind, const Matrix4& matrix) { matrices[Index(kind)] = matrix; }
    const Matrix4& Get(MatrixKind kind) const { return matrices[Index(kind)]; }

    // World, then view, then projection, for row vectors.
    Matrix4 Combined() const
    {
        return Matrix4::Multiply(Matrix4::Multiply(Get(MatrixKind::World), Get(MatrixKind::View)),
                                 Get(MatrixKind::Projection));
    }

private:
    static int Index(MatrixKind kind) { return static_cast<int>(kind); }

    std::array<Matrix4, 3> matrices{Matrix4::Identity(), Matrix4::Identity(), Matrix4::Identity()};
};
