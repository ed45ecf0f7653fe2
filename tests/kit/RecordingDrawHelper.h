#pragma once

#include "HZR_DrawHelper.h"

#include <string>
#include <vector>

// A draw helper that logs every call in order and keeps a real matrix stack,
// so conversions and draw order can be checked without a device.
class RecordingDrawHelper : public HZR_DrawHelper
{
public:
    struct Matrix
    {
        float m[4][4];
    };

    RecordingDrawHelper();

    bool DrawPoint(float x, float y, float z) override;
    bool DrawLine(float x1, float y1, float z1, float x2, float y2, float z2) override;
    bool DrawCircle(float x, float y, float z, float radius) override;
    bool DrawRectangle(float x1, float y1, float z1, float x2, float y2, float z2) override;
    void ResetAttributes() override;
    bool ApplyTransform(float tx, float ty, float tz, float sx, float sy, float sz, float radians, float px,
                        float py, float pz) override;
    bool PushMatrix() override;
    bool PopMatrix() override;
    bool ResetMatrixStack() override;
    bool TransformPoint(Vec3& point) override;
    void SetShadeMode(int mode) override;
    void SetFillMode(int mode) override;
    bool SetBlending(bool on) override;
    void SetTextureName(const std::wstring& name) override;
    bool SetTextured(bool on) override;

    std::vector<std::string> log;
    std::vector<Matrix> stack;

private:
    void Record(const std::string& entry);
};
