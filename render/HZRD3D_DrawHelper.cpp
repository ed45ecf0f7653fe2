/*
 * Turns shape, matrix and state calls into vertex lists and device calls. Colours, shade mode,
 * point size and detail level are read from the base class at the moment of each draw. Matrix
 * operations change the stack first and then load its top into the device as the world matrix,
 * which places the draws that follow. Text is the one operation that keeps a device object between
 * calls, so it checks that its cached font still belongs to the current device.
 */
#include "HZRD3D_DrawHelper.h"

#include "HZRD3D_GraphicsSystem.h"
#include "MatrixStack.h"
#include "RenderDevice.h"

#include <array>
#include <cmath>

namespace
{
RenderDevice* Device()
{
    return HZRD3D_GraphicsSystem::GetInstance().GetDevice();
}

constexpr double degreesToRadians = 0.01745329238474369;
constexpr int maxCircleVertices = HZRD3D_DrawHelper::maxCircleVertices;

// The rim's cosines and sines for one vertex count. They depend on nothing
// else, so they are worked out once instead of on every circle.
struct UnitCircle
{
    int count = 0;
    std::array<float, maxCircleVertices - 2> cosines{};
    std::array<float, maxCircleVertices - 2> sines{};

    // One of the n vertices is the centre and one repeats the first rim point to close the fan, so
    // n - 2 distinct rim points remain: n = 10 gives 8 points, 45 degrees apart. n must lie
    // between 3 and maxCircleVertices, or the division or the arrays break.
    explicit UnitCircle(int n) : count(n)
    {
        const auto step = static_cast<float>((360.0 / (n - 2)) * degreesToRadians);
        for (int k = 0; k < n - 2; ++k)
        {
            // Multiplied out from k instead of summed step by step, so rounding errors do not pile
            // up around the rim.
            const float theta = static_cast<float>(k) * step;
            cosines[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(static_cast<double>(theta)));
            sines[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(static_cast<double>(theta)));
        }
    }
};

// 10 vertices at detail level 0, 20 at level 1, 40 at any other.
const UnitCircle& UnitCircleFor(int level)
{
    // All three tables are built on the first call, whatever its level, and live until exit, so
    // the returned reference stays valid.
    static const UnitCircle coarse(10);
    static const UnitCircle medium(20);
    static const UnitCircle fine(maxCircleVertices);
    return level == 0 ? coarse : level == 1 ? medium : fine;
}
} // namespace

HZRD3D_DrawHelper::HZRD3D_DrawHelper() = default;

// Defined here because deleting a MatrixStack through unique_ptr needs the complete type, which
// the header only forward-declares.
HZRD3D_DrawHelper::~HZRD3D_DrawHelper()
{
    matrixStack.reset();
    font.reset();
}

// The colour of a line's end or a shape's centre. Outside shade mode 1 it equals the fill colour,
// so the whole shape gets one colour.
std::uint32_t HZRD3D_DrawHelper::SecondColor() const
{
    return (GetShadeMode() == 1 ? GetShadeColor() : GetFillColor()).GetARGB();
}

bool HZRD3D_DrawHelper::DrawPoint(float x, float y, float z)
{
    RenderDevice* device = Device();
    if (!device)
    {
        return false;
    }
    device->SetPointSprites(true);
    const PointVertex vertex{x, y, z, GetPointSize(), GetFillColor().GetARGB()};
    device->DrawPoints(&vertex, 1);
    return true;
}

bool HZRD3D_DrawHelper::DrawLine(float x1, float y1, float z1, float x2, float y2, float z2)
{
    RenderDevice* device = Device();
    if (!device)
    {
        return false;
    }
    const TexturedVertex vertices[2] = {
        {x1, y1, z1, GetFillColor().GetARGB(), 0.0f, 0.0f},
        {x2, y2, z2, SecondColor(), 1.0f, 1.0f},
    };
    device->Draw(PrimitiveKind::LineList, vertices, 2);
    return true;
}

bool HZRD3D_DrawHelper::DrawPolyline(const std::vector<Vec3>& points)
{
    RenderDevice* device = Device();
    if (!device)
    {
        return false;
    }
    // Fewer than two points make no segment; that counts as success.
    if (points.size() < 2)
    {
        return true;
    }
    const std::uint32_t first = GetFillColor().GetARGB();
    const std::uint32_t second = SecondColor();
    polyline.clear();
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        // Each segment carries both its ends, so inner points appear twice and the colours run
        // from first to second anew on every segment: 4 points give 6 vertices.
        polyline.push_back({points[i - 1].x, points[i - 1].y, 0.0f, first, 0.0f, 0.0f});
        polyline.push_back({points[i].x, points[i].y, 0.0f, second, 1.0f, 1.0f});
    }
    device->Draw(PrimitiveKind::LineList, polyline.data(), static_cast<int>(polyline.size()));
    return true;
}

bool HZRD3D_DrawHelper::DrawCircle(float x, float y, float, float radius)
{
    RenderDevice* device = Device();
    // A zero or negative radius is refused with the same false as a missing device.
    if (!device || radius <= 0.0f)
    {
        return false;
    }
    const UnitCircle& unit = UnitCircleFor(GetDetailLevel());
    const int n = unit.count;
    const std::uint32_t rim = GetFillColor().GetARGB();

    circleVertices[0] = {x, y, 0.0f, SecondColor(), 0.5f, 0.5f};
    for (int k = 1; k <= n - 2; ++k)
    {
        const float c = unit.cosines[static_cast<std::size_t>(k - 1)];
        const float s = unit.sines[static_cast<std::size_t>(k - 1)];
        const float rx = radius * c;
        const float ry = radius * s;
        const float hc = 0.5f * c;
        const float hs = 0.5f * s;
        // The rim maps to a circle of radius 0.5 around the texture's centre, with v falling as y
        // grows: the point at (x, y + radius) gets (0.5, 0).
        circleVertices[static_cast<std::size_t>(k)] = {x + rx, y + ry, 0.0f, rim, 0.5f + hc, 0.5f - hs};
    }
    // An exact copy of the first rim vertex closes the fan, so rounding cannot leave a gap.
    circleVertices[static_cast<std::size_t>(n - 1)] = circleVertices[1];
    device->Draw(PrimitiveKind::TriangleFan, circleVertices.data(), n);
    return true;
}

bool HZRD3D_DrawHelper::DrawRectangle(float x1, float y1, float, float x2, float y2, float)
{
    RenderDevice* device = Device();
    if (!device)
    {
        return false;
    }
    // Sorted so that either pair of opposite corners, in either order, gives the same vertices and
    // the same winding.
    const float minX = x1 < x2 ? x1 : x2;
    const float maxX = x1 < x2 ? x2 : x1;
    const float minY = y1 < y2 ? y1 : y2;
    const float maxY = y1 < y2 ? y2 : y1;
    const float sumX = x1 + x2;
    const float sumY = y1 + y2;
    const std::uint32_t corner = GetFillColor().GetARGB();
    // The first corner is repeated at the end: five outer vertices around the centre make the four
    // triangles that cover the rectangle.
    const TexturedVertex vertices[6] = {
        {sumX / 2.0f, sumY / 2.0f, 0.0f, SecondColor(), 0.5f, 0.5f},
        {minX, maxY, 0.0f, corner, 1.0f, 0.0f},
        {minX, minY, 0.0f, corner, 1.0f, 1.0f},
        {maxX, minY, 0.0f, corner, 0.0f, 1.0f},
        {maxX, maxY, 0.0f, corner, 0.0f, 0.0f},
        {minX, maxY, 0.0f, corner, 1.0f, 0.0f},
    };
    device->Draw(PrimitiveKind::TriangleFan, vertices, 6);
    return true;
}

bool HZRD3D_DrawHelper::LoadWorldMatrix(RenderDevice& device)
{
    device.SetMatrix(MatrixKind::World, matrixStack->Top());
    return true;
}

bool HZRD3D_DrawHelper::ResetMatrixStack()
{
    RenderDevice* device = Device();
    if (!device)
    {
        return false;
    }
    // Made on first use and then kept, even when the device is replaced.
    if (!matrixStack)
    {
        matrixStack = std::make_unique<MatrixStack>();
    }
    matrixStack->LoadIdentity();
    return LoadWorldMatrix(*device);
}

RenderDevice* HZRD3D_DrawHelper::DeviceWithStack()
{
    RenderDevice* device = Device();
    // The first matrix operation makes the stack through ResetMatrixStack, so callers may push,
    // pop or transform without an explicit reset.
    if (!device || (!matrixStack && !ResetMatrixStack()))
    {
        return nullptr;
    }
    return device;
}

bool HZRD3D_DrawHelper::PushMatrix()
{
    RenderDevice* device = DeviceWithStack();
    if (!device)
    {
        return false;
    }
    matrixStack->Push();
    return LoadWorldMatrix(*device);
}

bool HZRD3D_DrawHelper::PopMatrix()
{
    RenderDevice* device = DeviceWithStack();
    if (!device)
    {
        return false;
    }
    matrixStack->Pop();
    // Pop changes only the stack; the restored top must be loaded for later draws to use it.
    return LoadWorldMatrix(*device);
}

bool HZRD3D_DrawHelper::ApplyTransform(float tx, float ty, float tz, float sx, float sy, float sz,
                                       float radians, float px, float py, float pz)
{
    RenderDevice* device = DeviceWithStack();
    if (!device)
    {
        return false;
    }
    matrixStack->PlaceLocal(tx, ty, tz, sx, sy, sz, radians, px, py, pz);
    return LoadWorldMatrix(*device);
}

bool HZRD3D_DrawHelper::TransformPoint(Vec3& point)
{
    // No stack is made here: before the first matrix operation the point stays as it is and false
    // is returned.
    if (!matrixStack)
    {
        return false;
    }
    matrixStack->Top().TransformCoord(point.x, point.y, point.z);
    return true;
}

void HZRD3D_DrawHelper::SetShadeMode(int mode)
{
    // The base is told even without a device. A device made later gets the mode from here only at
    // the next call.
    HZR_DrawHelper::SetShadeMode(mode);
    if (RenderDevice* device = Device())
    {
        device->SetShadeMode(mode == 1 ? ShadeMode::Smooth : ShadeMode::Flat);
    }
}

void HZRD3D_DrawHelper::SetFillMode(int mode)
{
    HZR_DrawHelper::SetFillMode(mode);
    if (RenderDevice* device = Device())
    {
        device->SetFillMode(mode == 2 ? FillMode::Solid : mode == 1 ? FillMode::Wireframe : FillMode::Point);
    }
}

bool HZRD3D_DrawHelper::SetBlending(bool on)
{
    if (RenderDevice* device = Device())
    {
        device->SetBlending(on);
    }
    // True without a device too, unlike the draw calls.
    return true;
}

bool HZRD3D_DrawHelper::SetTextured(bool on)
{
    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    if (!graphics.GetDevice())
    {
        return true;
    }
    if (on)
    {
        // A missing texture is reported by the graphics system; the shape
        // then draws untextured.
        graphics.BindTexture(GetTextureName(), 0);
    }
    else
    {
        graphics.UnbindTexture(0);
    }
    return true;
}

bool HZRD3D_DrawHelper::DrawText(const std::wstring& text, int size, HZR_Color color, int x, int y)
{
    const std::shared_ptr<RenderDevice> device = HZRD3D_GraphicsSystem::GetInstance().GetDeviceReference();
    if (!device)
    {
        return false;
    }
    // A font serves one size on one device. Once the old device is gone lock() yields null, so a
    // new device never matches it, even at the same address.
    if (font && (fontHeight != size || fontDevice.lock() != device))
    {
        font.reset();
    }
    if (!font)
    {
        font = device->CreateFont(size, 700, L"Rockwell");
        // The font stays null after a failure, so the next call tries again.
        if (!font)
        {
            return false;
        }
        fontHeight = size;
        fontDevice = device;
    }
    // Integer division: size 25 gives half 12 and a band 24 pixels high.
    const int half = size / 2;
    const PixelRect rect{x - 500, y - half, x + 500, y + half};
    // The colour's own alpha is replaced: 0x80FF0000 becomes 0xFFFF0000.
    const std::uint32_t opaque = 0xFF000000u | (color.GetARGB() & 0x00FFFFFFu);
    device->DrawText(*font, text, rect, opaque);
    return true;
}
