/*
 * Tests the drawing helper against a headless device that records calls. Each test gets a new
 * device through the shared graphics system, sets state on the helper, draws, and reads back the
 * recorded vertices, colours, text and matrices. The helper finds the device through that same
 * system, so releasing the context in the middle of a test cuts it off or makes it need a new
 * font. The transform tests also follow the matrix stack, whose top the device's world matrix has
 * to match.
 */
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "MatrixStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
const HZR_Color red = HZR_Color::FromRGBA(255, 0, 0, 255);
const HZR_Color blue = HZR_Color::FromRGBA(0, 0, 255, 255);

class DrawHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The graphics system is one instance for the whole program, so a context left from before
        // is dropped first.
        graphics.ReleaseContext();
        device = graphics.CreateHeadlessContext();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { graphics.ReleaseContext(); }

    // The last draw call of the kind.
    const RecordedCall& Last(RecordedCall::Kind kind) const
    {
        const auto& calls = device->Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        {
            if (it->kind == kind)
            {
                return *it;
            }
        }
        // ADD_FAILURE does not leave the function, so a reference must still be returned; a static
        // object outlives the call.
        static const RecordedCall none;
        ADD_FAILURE() << "no such call recorded";
        return none;
    }
    const std::vector<TexturedVertex>& LastVertices() const
    {
        return Last(RecordedCall::Kind::Draw).vertices;
    }

    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    // Shared ownership keeps the device readable after ReleaseContext, so tests can still check
    // what it recorded.
    std::shared_ptr<HeadlessDevice> device;
    HZRD3D_DrawHelper helper;
};

void ExpectVertex(const TexturedVertex& v, float x, float y, float u, float vv)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    // z must be exactly 0 even though the circle below is drawn at z = 7 and the rectangle with 30
    // and 3: these shapes are drawn flat.
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_NEAR(v.u, u, 1e-6f);
    EXPECT_NEAR(v.v, vv, 1e-6f);
}
} // namespace

TEST_F(DrawHelperTest, CircleVertexCountFollowsDetailLevel)
{
    const struct
    {
        int level;
        // A fan holds the centre, the rim and the first rim vertex again: 10 vertices are 1 + 8 +
        // 1, so level 0 has 8 slices of 45 degrees. Levels 7 and -1 get the count of level 2.
        int vertices;
    } cases[] = {{0, 10}, {1, 20}, {2, 40}, {7, 40}, {-1, 40}};
    for (const auto& c : cases)
    {
        helper.SetDetailLevel(c.level);
        ASSERT_TRUE(helper.DrawCircle(3, 4, 5, 2));
        const RecordedCall& call = Last(RecordedCall::Kind::Draw);
        EXPECT_EQ(call.primitive, PrimitiveKind::TriangleFan);
        ASSERT_EQ(call.vertices.size(), static_cast<std::size_t>(c.vertices)) << "level " << c.level;
        // Every rim vertex lies on the circle, and the last closes the rim.
        for (std::size_t k = 1; k < call.vertices.size(); ++k)
        {
            EXPECT_NEAR(std::hypot(call.vertices[k].x - 3, call.vertices[k].y - 4), 2.0f, 1e-5f);
        }
        // Compared byte for byte, since an end point worked out from the full angle could miss the
        // start by a rounding error and leave a gap.
        EXPECT_EQ(std::memcmp(&call.vertices.back(), &call.vertices[1], sizeof(TexturedVertex)), 0);
    }
}

TEST_F(DrawHelperTest, CircleVerticesAtDetailZero)
{
    helper.SetDetailLevel(0);
    ASSERT_TRUE(helper.DrawCircle(100, 200, 7, 10));
    const auto& v = LastVertices();
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[0].x, 100.0f);
    EXPECT_EQ(v[0].y, 200.0f);
    ExpectVertex(v[0], 100, 200, 0.5f, 0.5f);
    EXPECT_EQ(v[1].x, 110.0f);
    ExpectVertex(v[1], 110, 200, 1.0f, 0.5f);
    // Two steps of 45 degrees from v[1]: y has grown to 210 while the texture's v has dropped to
    // 0, so the two run in opposite directions.
    ExpectVertex(v[3], 100, 210, 0.5f, 0.0f);
    ExpectVertex(v[5], 90, 200, 0.0f, 0.5f);
    ExpectVertex(v[9], 110, 200, 1.0f, 0.5f);
}

TEST_F(DrawHelperTest, CircleWithoutRadiusDrawsNothing)
{
    for (const float radius : {0.0f, -1.0f})
    {
        EXPECT_FALSE(helper.DrawCircle(0, 0, 0, radius));
    }
    EXPECT_EQ(device->DrawCalls(), 0);
}

TEST_F(DrawHelperTest, RectangleIsTheSameFanForEitherCornerOrder)
{
    ASSERT_TRUE(helper.DrawRectangle(10, 20, 30, 1, 2, 3));
    // A copy, because the second rectangle becomes the last draw call.
    const std::vector<TexturedVertex> first = LastVertices();
    ASSERT_TRUE(helper.DrawRectangle(1, 2, 3, 10, 20, 30));
    const std::vector<TexturedVertex> second = LastVertices();
    EXPECT_EQ(Last(RecordedCall::Kind::Draw).primitive, PrimitiveKind::TriangleFan);

    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), 6 * sizeof(TexturedVertex)), 0);
    // u = 1 at the minimum-x edge: the image shows mirrored.
    ExpectVertex(first[0], 5.5f, 11, 0.5f, 0.5f);
    ExpectVertex(first[1], 1, 20, 1, 0);
    ExpectVertex(first[2], 1, 2, 1, 1);
    ExpectVertex(first[3], 10, 2, 0, 1);
    ExpectVertex(first[4], 10, 20, 0, 0);
    ExpectVertex(first[5], 1, 20, 1, 0);
}

TEST_F(DrawHelperTest, SecondColourOnlyUnderSmoothShading)
{
    helper.SetFillColor(red);
    helper.SetShadeColor(blue);
    for (const int mode : {0, 1})
    {
        helper.SetShadeMode(mode);
        // Smooth shading (1) puts the shade colour at a line's end and a fan's centre; under flat
        // shading (0) the fill colour is expected there too.
        const std::uint32_t second = (mode == 1 ? blue : red).GetARGB();
        SCOPED_TRACE(mode);

        helper.DrawLine(0, 0, 0, 1, 1, 1);
        ASSERT_EQ(LastVertices().size(), 2u);
        EXPECT_EQ(Last(RecordedCall::Kind::Draw).primitive, PrimitiveKind::LineList);
        EXPECT_EQ(LastVertices()[0].color, red.GetARGB());
        EXPECT_EQ(LastVertices()[1].color, second);
        EXPECT_EQ(LastVertices()[1].u, 1.0f);

        helper.DrawCircle(0, 0, 0, 1);
        EXPECT_EQ(LastVertices()[0].color, second);
        EXPECT_EQ(LastVertices()[1].color, red.GetARGB());

        helper.DrawRectangle(0, 0, 0, 1, 1, 0);
        EXPECT_EQ(LastVertices()[0].color, second);
        for (std::size_t k = 1; k < 6; ++k)
        {
            EXPECT_EQ(LastVertices()[k].color, red.GetARGB());
        }
    }
}

TEST_F(DrawHelperTest, PointUsesSizeAndFillColourWithPointSprites)
{
    helper.SetFillColor(red);
    ASSERT_TRUE(helper.DrawPoint(1, 2, 3));
    const RecordedCall& call = Last(RecordedCall::Kind::DrawPoints);
    EXPECT_TRUE(call.pointSprites);
    ASSERT_EQ(call.points.size(), 1u);
    EXPECT_EQ(call.points[0].x, 1.0f);
    EXPECT_EQ(call.points[0].z, 3.0f);
    // No size was set, so this is the helper's starting value.
    EXPECT_EQ(call.points[0].size, 1.0f);
    EXPECT_EQ(call.points[0].color, red.GetARGB());
}

TEST_F(DrawHelperTest, ModesAndBlendingReachTheDevice)
{
    const struct
    {
        int mode;
        FillMode fill;
        ShadeMode shade;
    } cases[] = {{0, FillMode::Point, ShadeMode::Flat},
                 {1, FillMode::Wireframe, ShadeMode::Smooth},
                 {2, FillMode::Solid, ShadeMode::Flat},
                 {5, FillMode::Point, ShadeMode::Flat}};
    for (const auto& c : cases)
    {
        helper.SetFillMode(c.mode);
        helper.SetShadeMode(c.mode);
        // The helper gives back the number it was handed, even 5, while the device gets Point and
        // Flat for it.
        EXPECT_EQ(helper.GetFillMode(), c.mode);
        EXPECT_EQ(device->CurrentFillMode(), c.fill) << c.mode;
        EXPECT_EQ(device->CurrentShadeMode(), c.shade) << c.mode;
    }
    EXPECT_TRUE(helper.SetBlending(true));
    EXPECT_TRUE(device->BlendingOn());
    EXPECT_TRUE(helper.SetBlending(false));
    EXPECT_FALSE(device->BlendingOn());
}

TEST_F(DrawHelperTest, TransformAppliesPivotScaleAndTranslation)
{
    ASSERT_TRUE(helper.ResetMatrixStack());
    // Moves by (10, 0), scales by 2 about the pivot (1, 1). The point (2, 1) is (1, 0) from the
    // pivot, scales to (2, 0), returns to (3, 1) and moves to (13, 1).
    ASSERT_TRUE(helper.ApplyTransform(10, 0, 0, 2, 2, 1, 0, 1, 1, 0));
    Vec3 point(2, 1, 0);
    ASSERT_TRUE(helper.TransformPoint(point));
    EXPECT_EQ(point, Vec3(13, 1, 0));

    // Rotation turns counter-clockwise about the pivot.
    helper.ResetMatrixStack();
    // A quarter turn about (1, 0): the offset (1, 0) becomes (0, 1), so (2, 0) lands on (1, 1),
    // within the rounding of the angle.
    helper.ApplyTransform(0, 0, 0, 1, 1, 1, 1.5707964f, 1, 0, 0);
    Vec3 turned(2, 0, 0);
    helper.TransformPoint(turned);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST_F(DrawHelperTest, WorldMatrixFollowsTheStackTop)
{
    ASSERT_TRUE(helper.PushMatrix()); // creates the stack on first use
    const MatrixStack* stack = helper.GetMatrixStack();
    ASSERT_NE(stack, nullptr);
    helper.ApplyTransform(3, 0, 0, 1, 1, 1, 0, 0, 0, 0);
    // A copy, since the stack's top changes after the second push and the pop is checked against
    // this value.
    const Matrix4 outer = stack->Top();
    EXPECT_EQ(device->GetMatrix(MatrixKind::World), outer);

    ASSERT_TRUE(helper.PushMatrix());
    ASSERT_TRUE(helper.ApplyTransform(0, 5, 0, 2, 2, 1, 0.5f, 1, 1, 0));
    EXPECT_EQ(device->GetMatrix(MatrixKind::World), stack->Top());
    // Without this, a transform that changed nothing would pass, and the pop below would prove
    // nothing.
    EXPECT_FALSE(stack->Top() == outer);

    ASSERT_TRUE(helper.PopMatrix());
    EXPECT_EQ(stack->Top(), outer);
    // The pop must also send the restored matrix to the device, or the next shape would be drawn
    // with the inner one.
    EXPECT_EQ(device->GetMatrix(MatrixKind::World), outer);

    ASSERT_TRUE(helper.ResetMatrixStack());
    EXPECT_EQ(device->GetMatrix(MatrixKind::World), Matrix4::Identity());
}

TEST_F(DrawHelperTest, FontIsMadeAgainOnlyWhenTheSizeChanges)
{
    const HZR_Color colour = HZR_Color::FromRGBA(10, 20, 30, 40);
    helper.DrawText(L"A", 50, colour, 0, 0);
    helper.DrawText(L"B", 50, colour, 0, 0);
    EXPECT_EQ(device->FontsCreated(), 1);
    helper.DrawText(L"C", 75, colour, 0, 0);
    helper.DrawText(L"D", 50, colour, 0, 0);
    // One font is kept at a time: 50 twice makes one, 75 makes the second, and going back to 50
    // makes a third.
    EXPECT_EQ(device->FontsCreated(), 3);

    const RecordedCall& font = Last(RecordedCall::Kind::CreateFont);
    EXPECT_EQ(font.fontFace, L"Rockwell");
    EXPECT_EQ(font.fontWeight, 700);
    EXPECT_EQ(font.fontHeight, 50);
}

TEST_F(DrawHelperTest, TextBandAndOpaqueColour)
{
    ASSERT_TRUE(helper.DrawText(L"Player #1's Turn", 51, HZR_Color::FromRGBA(10, 20, 30, 40), 300, -7));
    const RecordedCall& call = Last(RecordedCall::Kind::DrawText);
    EXPECT_EQ(call.text, L"Player #1's Turn");
    // The band reaches 500 to either side of x = 300, and 25 above and below y = -7, so it is 50
    // high for a size of 51.
    EXPECT_EQ(call.rect.left, -200);
    EXPECT_EQ(call.rect.right, 800);
    EXPECT_EQ(call.rect.top, -32); // 51 / 2 truncates to 25
    EXPECT_EQ(call.rect.bottom, 18);
    // The given alpha of 40 is dropped: text goes out with alpha 255.
    EXPECT_EQ(call.color, HZR_Color::FromRGBA(10, 20, 30, 255).GetARGB());
}

TEST_F(DrawHelperTest, FontFromAReleasedContextIsNotReused)
{
    helper.DrawText(L"A", 50, red, 0, 0);
    graphics.ReleaseContext();
    device = graphics.CreateHeadlessContext();
    helper.DrawText(L"A", 50, red, 0, 0);
    // The new device counts from zero, so 1 means the font was made again on it; 0 would mean the
    // old device's font was used.
    EXPECT_EQ(device->FontsCreated(), 1);
    EXPECT_EQ(device->DrawCalls(), 1);
}

TEST_F(DrawHelperTest, NothingHappensWithoutADevice)
{
    graphics.ReleaseContext();
    Vec3 point(1, 2, 3);
    EXPECT_FALSE(helper.DrawPoint(0, 0, 0));
    EXPECT_FALSE(helper.DrawLine(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(helper.DrawCircle(0, 0, 0, 1));
    EXPECT_FALSE(helper.DrawRectangle(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(helper.ResetMatrixStack());
    EXPECT_FALSE(helper.PushMatrix());
    EXPECT_FALSE(helper.PopMatrix());
    EXPECT_FALSE(helper.ApplyTransform(1, 1, 1, 1, 1, 1, 0, 0, 0, 0));
    // The stack calls above failed without a device, so there is no stack to transform with and
    // the point has to stay as it was.
    EXPECT_FALSE(helper.TransformPoint(point));
    EXPECT_EQ(point, Vec3(1, 2, 3));
    EXPECT_FALSE(helper.DrawText(L"x", 10, red, 0, 0));
    // Setting state succeeds where drawing fails: the helper keeps the value itself, as the shade
    // mode below shows.
    EXPECT_TRUE(helper.SetBlending(true));
    EXPECT_TRUE(helper.SetTextured(true));
    helper.SetShadeMode(0);
    EXPECT_EQ(helper.GetShadeMode(), 0);
    EXPECT_EQ(device->DrawCalls(), 0);
    EXPECT_TRUE(device->Calls().empty());
}

TEST_F(DrawHelperTest, TransformPointNeedsOnlyTheStack)
{
    helper.ResetMatrixStack();
    helper.ApplyTransform(1, 2, 0, 1, 1, 1, 0, 0, 0, 0);
    // The stack was filled while the device existed and stays with the helper, so the point is
    // still moved by (1, 2, 0).
    graphics.ReleaseContext();
    Vec3 point;
    EXPECT_TRUE(helper.TransformPoint(point));
    EXPECT_EQ(point, Vec3(1, 2, 0));
}
