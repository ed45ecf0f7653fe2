#pragma once

#include "HZR_DrawHelper.h"
#include "RenderTypes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class MatrixStack;
class RenderDevice;
class TextFont;

// The draw helper on the graphics system's device. It holds no device: every
// operation asks the graphics system for it and does nothing without one.
// The states it sets persist on the device across frames and views.
class HZRD3D_DrawHelper : public HZR_DrawHelper
{
public:
    // A circle at the finest detail level.
    static constexpr int maxCircleVertices = 40;

    HZRD3D_DrawHelper();
    ~HZRD3D_DrawHelper() override;

    bool DrawPoint(float x, float y, float z) override;
    bool DrawLine(float x1, float y1, float z1, float x2, float y2, float z2) override;
    // Lines through the points in the plane z = 0, as DrawLine draws them
    // one by one, in one draw.
    bool DrawPolyline(const std::vector<Vec3>& points);
    // A fan of 10, 20 or 40 vertices (detail level 0, 1, other) in the plane z = 0.
    bool DrawCircle(float x, float y, float z, float radius) override;
    // A fan around the centre in the plane z = 0; the texture shows mirrored
    // left to right.
    bool DrawRectangle(float x1, float y1, float z1, float x2, float y2, float z2) override;
    bool ApplyTransform(float tx, float ty, float tz, float sx, float sy, float sz, float radians, float px,
                        float py, float pz) override;
    bool PushMatrix() override;
    bool PopMatrix() override;
    bool ResetMatrixStack() override;
    // Needs no device, only the matrix stack.
    bool TransformPoint(Vec3& point) override;
    void SetShadeMode(int mode) override;
    void SetFillMode(int mode) override;
    bool SetBlending(bool on) override;
    bool SetTextured(bool on) override;

    // The text centred horizontally on window pixel x in the band
    // y - size/2 .. y + size/2, bold "Rockwell" of size pixels, opaque colour.
    bool DrawText(const std::wstring& text, int size, HZR_Color color, int x, int y);

    // Null until the first matrix operation with a device.
    const MatrixStack* GetMatrixStack() const { return matrixStack.get(); }

private:
    // The device, once the matrix stack exists; null without a device.
    RenderDevice* DeviceWithStack();
    // Loads the top of the stack (which must exist) as the world matrix.
    bool LoadWorldMatrix(RenderDevice& device);
    std::uint32_t SecondColor() const;

    std::unique_ptr<MatrixStack> matrixStack;
    std::shared_ptr<TextFont> font;
    // The device the font was made for: a released context takes it along.
    std::weak_ptr<RenderDevice> fontDevice;
    int fontHeight = 0;
    // Reused by every circle, so drawing one allocates nothing.
    std::array<TexturedVertex, maxCircleVertices> circleVertices{};
    // Reused by every polyline.
    std::vector<TexturedVertex> polyline;
};
