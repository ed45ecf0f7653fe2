#pragma once

#include "Matrix4.h"

#include <vector>

// A stack of matrices whose local operations multiply onto the front of the
// top (top = op * top), so the newest operation maps a point first.
class MatrixStack
{
public:
    MatrixStack();

    void LoadIdentity();
    void Push();
    // Popping the last matrix leaves the identity, so the stack is never empty.
    void Pop();
    void TranslateLocal(float x, float y, float z);
    void RotateZLocal(float radians);
    void ScaleLocal(float x, float y, float z);
    // Matrix4::Placed onto the top.
    void PlaceLocal(float tx, float ty, float tz, float sx, float sy, float sz, float radians, float px,
                    float py, float pz);
    const Matrix4& Top() const;

private:
    std::vector<Matrix4> matrices;
};
