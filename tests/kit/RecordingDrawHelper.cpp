/*
 * A draw helper that writes each call to a text log instead of painting, so that tests can compare
 * what was drawn and in which order. It also keeps a matrix stack, with its own matrix code, so
 * that TransformPoint gives real results. Drawing entries carry the coordinates as passed, before
 * any transform. Attribute setters log the call and then pass it to the base class, whose getters
 * supply the colours and modes added to most drawing entries.
 */
#include "RecordingDrawHelper.h"

#include <cmath>
#include <sstream>

namespace
{

using Matrix = RecordingDrawHelper::Matrix;

Matrix Identity()
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

// For row vectors the product applies a first and then b. The result is built in a separate
// matrix, so an argument may also be the target of the assignment.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum = sum + a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Matrix Translation(float x, float y, float z)
{
    Matrix r = Identity();
    // Row vectors pick up the offset from the bottom row.
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix Scaling(float x, float y, float z)
{
    Matrix r = Identity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Matrix RotationZ(float radians)
{
    Matrix r = Identity();
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    r.m[0][0] = c;
    // With the sine in the top row, a quarter turn takes (1, 0) to (0, 1), which is
    // counter-clockwise.
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

std::string Colors(const HZR_DrawHelper& h)
{
    std::ostringstream out;
    // Colours are written in hex without leading zeros, so one with an alpha below 0x10 has fewer
    // than eight digits. The stream goes back to decimal before the modes.
    out << std::hex << " fill=" << h.GetFillColor().GetARGB() << " shade=" << h.GetShadeColor().GetARGB()
        << std::dec << " shadeMode=" << h.GetShadeMode() << " fillMode=" << h.GetFillMode();
    return out.str();
}

} // namespace

RecordingDrawHelper::RecordingDrawHelper()
{
    // The stack is never empty from here on, which every use of back() depends on.
    stack.push_back(Identity());
}

void RecordingDrawHelper::Record(const std::string& entry)
{
    log.push_back(entry);
}

bool RecordingDrawHelper::DrawPoint(float x, float y, float z)
{
    std::ostringstream out;
    // Points are logged without the colours that lines, circles and rectangles carry.
    out << "DrawPoint(" << x << "," << y << "," << z << ")";
    Record(out.str());
    return true;
}

bool RecordingDrawHelper::DrawLine(float x1, float y1, float z1, float x2, float y2, float z2)
{
    std::ostringstream out;
    // Streams print floats with up to six significant digits, so 2.0f appears as 2 and expected
    // strings must be written that way.
    out << "DrawLine(" << x1 << "," << y1 << "," << z1 << "," << x2 << "," << y2 << "," << z2 << ")"
        << Colors(*this);
    Record(out.str());
    return true;
}

bool RecordingDrawHelper::DrawCircle(float x, float y, float z, float radius)
{
    std::ostringstream out;
    // Only circles log the detail level.
    out << "DrawCircle(" << x << "," << y << "," << z << "," << radius << ") level=" << GetDetailLevel()
        << Colors(*this);
    Record(out.str());
    return true;
}

bool RecordingDrawHelper::DrawRectangle(float x1, float y1, float z1, float x2, float y2, float z2)
{
    std::ostringstream out;
    out << "DrawRectangle(" << x1 << "," << y1 << "," << z1 << "," << x2 << "," << y2 << "," << z2 << ")"
        << Colors(*this);
    Record(out.str());
    return true;
}

void RecordingDrawHelper::ResetAttributes()
{
    // Logged before the base runs, because the base reset calls SetBlending and SetTextured, whose
    // entries then follow this one.
    Record("ResetAttributes");
    HZR_DrawHelper::ResetAttributes();
}

bool RecordingDrawHelper::ApplyTransform(float tx, float ty, float tz, float sx, float sy, float sz,
                                         float radians, float px, float py, float pz)
{
    std::ostringstream out;
    out << "ApplyTransform(" << tx << "," << ty << "," << tz << "," << sx << "," << sy << "," << sz << ","
        << radians << "," << px << "," << py << "," << pz << ")";
    Record(out.str());
    // Node first, then what the stack held before.
    Matrix node = Multiply(Translation(-px, -py, -pz), Scaling(sx, sy, sz));
    node = Multiply(node, RotationZ(radians));
    node = Multiply(node, Translation(px, py, pz));
    node = Multiply(node, Translation(tx, ty, tz));
    // The node goes on the left so that it acts before the transforms of its parents.
    stack.back() = Multiply(node, stack.back());
    return true;
}

bool RecordingDrawHelper::PushMatrix()
{
    Record("PushMatrix");
    // Starts the new level as a copy, so transforms add to the current placement until the
    // matching pop.
    stack.push_back(stack.back());
    return true;
}

bool RecordingDrawHelper::PopMatrix()
{
    Record("PopMatrix");
    // The last matrix stays as it is, whereas MatrixStack falls back to the identity. The call is
    // logged either way, so unbalanced pops show in the log.
    if (stack.size() > 1)
        stack.pop_back();
    return true;
}

bool RecordingDrawHelper::ResetMatrixStack()
{
    Record("ResetMatrixStack");
    // Resets only the top; matrices pushed earlier are kept and return with PopMatrix.
    stack.back() = Identity();
    return true;
}

bool RecordingDrawHelper::TransformPoint(Vec3& p)
{
    const Matrix& t = stack.back();
    // All three results are worked out before p is overwritten, as each needs the old x, y and z.
    // There is no division by w, because the matrices built here keep it at 1.
    const float x = p.x * t.m[0][0] + p.y * t.m[1][0] + p.z * t.m[2][0] + t.m[3][0];
    const float y = p.x * t.m[0][1] + p.y * t.m[1][1] + p.z * t.m[2][1] + t.m[3][1];
    const float z = p.x * t.m[0][2] + p.y * t.m[1][2] + p.z * t.m[2][2] + t.m[3][2];
    p = Vec3(x, y, z);
    Record("TransformPoint");
    return true;
}

void RecordingDrawHelper::SetShadeMode(int mode)
{
    Record("SetShadeMode(" + std::to_string(mode) + ")");
    // Without the base call the mode would be logged here but missing from later drawing entries.
    HZR_DrawHelper::SetShadeMode(mode);
}

void RecordingDrawHelper::SetFillMode(int mode)
{
    Record("SetFillMode(" + std::to_string(mode) + ")");
    HZR_DrawHelper::SetFillMode(mode);
}

bool RecordingDrawHelper::SetBlending(bool on)
{
    Record(on ? "SetBlending(1)" : "SetBlending(0)");
    // The state is only logged, not stored, and the result is true where the base class returns
    // false.
    return true;
}

void RecordingDrawHelper::SetTextureName(const std::wstring& name)
{
    // Each wide character is narrowed to a single char, so the log shows plain ASCII names
    // unchanged.
    Record("SetTextureName(" + std::string(name.begin(), name.end()) + ")");
    HZR_DrawHelper::SetTextureName(name);
}

bool RecordingDrawHelper::SetTextured(bool on)
{
    Record(on ? "SetTextured(1)" : "SetTextured(0)");
    return true;
}
