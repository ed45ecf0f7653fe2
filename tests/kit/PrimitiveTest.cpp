/*
 * Checks the drawable primitives, both their geometry and the calls they make on a helper. Circles
 * and rectangles must keep their bounding volumes in step with every move, and Draw is compared
 * with the text log of RecordingDrawHelper. The list tests show how a list draws its elements and
 * joins their boxes.
 */
#include "HZR_PrimitiveCircle.h"
#include "HZR_PrimitiveList.h"
#include "HZR_PrimitiveRectangleXY.h"
#include "RecordingDrawHelper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

bool Contains(const std::vector<std::string>& log, const std::string& prefix)
{
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test that ignores the rest of the entry.
    return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

HZR_PrimitiveRectangleXY* MakeRect(float x1, float y1, float x2, float y2)
{
    auto* r = new HZR_PrimitiveRectangleXY;
    r->SetCorners(x1, y1, 0, x2, y2, 0);
    return r;
}

} // namespace

TEST(HZR_PrimitiveCircle, BoundsFollowCentreAndRadius)
{
    HZR_PrimitiveCircle circle;
    // Fetched once and read after each change below, so the circle must update this same object
    // and not hand out a new one.
    auto* bounds = static_cast<BoundingCircle*>(circle.GetBoundingVolume(2));
    EXPECT_EQ(bounds->GetCenter(), Vec3(0, 0, 0));
    EXPECT_EQ(bounds->GetRadius(), 0.0f);

    circle.SetCenter(1, 2, 0);
    circle.SetRadius(3);
    EXPECT_EQ(bounds->GetCenter(), Vec3(1, 2, 0));
    EXPECT_EQ(bounds->GetRadius(), 3.0f);

    circle.SetVelocity(2, -4, 0);
    // Half a second at (2, -4) moves the centre from (1, 2) to (2, 0).
    circle.Update(0.5f);
    EXPECT_EQ(bounds->GetCenter(), Vec3(2, 0, 0));

    circle.Define(false, 1, 1);
    // The first Define call, with false, sets the centre; this one sets the radius to the distance
    // from it: 3 across and 4 up gives 5.
    circle.Define(true, 4, 5);
    EXPECT_EQ(circle.GetCenter(), Vec3(1, 1, 0));
    EXPECT_EQ(bounds->GetRadius(), 5.0f);

    circle.SetCenter(0, 0, 3);
    // MoveTo takes only x and y and puts z back to 0.
    circle.MoveTo(7, 8);
    EXPECT_EQ(bounds->GetCenter(), Vec3(7, 8, 0));
}

TEST(HZR_PrimitiveRectangleXY, DefineMoveAndUpdateKeepTheBoxSpanned)
{
    HZR_PrimitiveRectangleXY rect;
    rect.Define(false, 4, 5);
    // The second corner lies below and left of the first, and the box still comes out with min
    // below max.
    rect.Define(true, 1, 1);
    EXPECT_EQ(rect.GetBox().min, Vec3(1, 1, 0));
    EXPECT_EQ(rect.GetBox().max, Vec3(4, 5, 0));

    rect.SetCorners(-2, 0, 0, 2, 1, 0);
    rect.MoveTo(10, 10);
    EXPECT_EQ(rect.GetBox().min, Vec3(8, 9.5f, 0));
    EXPECT_EQ(rect.GetBox().max, Vec3(12, 10.5f, 0));

    rect.SetVelocity(-4, 2, 0);
    // Moves by (-4, 2) times 0.5, so min goes from (8, 9.5) to (6, 10.5) and the size stays.
    rect.Update(0.5f);
    EXPECT_EQ(rect.GetBox().min, Vec3(6, 10.5f, 0));
}

TEST(HZR_Primitive, DeflectFromKeepsTheSpeed)
{
    HZR_PrimitiveCircle circle;
    circle.SetCenter(3, 4, 0);
    circle.SetVelocity(0, -10, 0);
    // The new direction runs from the given point to the centre: (3, 4) over its length 5, times
    // the speed 10, gives (6, 8).
    circle.DeflectFrom(0, 0, 0);
    EXPECT_FLOAT_EQ(circle.GetVelocity().x, 6.0f);
    EXPECT_FLOAT_EQ(circle.GetVelocity().y, 8.0f);

    // With the point on the centre there is no direction to leave in, so the circle stops instead
    // of dividing by zero.
    circle.DeflectFrom(3, 4, 0);
    EXPECT_EQ(circle.GetVelocity(), Vec3(0, 0, 0));
}

TEST(HZR_Primitive, DrawSetsAttributesThenGeometry)
{
    HZR_PrimitiveCircle circle;
    circle.SetCenter(1, 2, 0);
    circle.SetRadius(3);
    circle.SetFillColor(HZR_Color::FromRGBA(50, 15, 10, 100));
    circle.SetShadeColor(HZR_Color::FromRGBA(70, 30, 15, 100));
    circle.SetTextureName(L"rock.jpg");
    circle.SetTextured(true);
    RecordingDrawHelper helper;
    // Differs from the level given to Draw, so the test can tell a level set for the drawing from
    // one left behind.
    helper.SetDetailLevel(0);
    circle.Draw(2, &helper);

    // The reset has to come first, or it would wipe the colours set for this primitive. Setting
    // colours adds no entry; they show up in the DrawCircle line, where alpha 100, red 50, green
    // 15, blue 10 reads 64320f0a.
    const std::vector<std::string> expected = {
        "ResetAttributes", "SetBlending(0)",
        "SetTextured(0)", // the reset itself
        "SetBlending(0)",  "SetTextureName(rock.jpg)",
        "SetTextured(1)",  "SetShadeMode(1)",
        "SetFillMode(2)",  "DrawCircle(1,2,0,3) level=2 fill=64320f0a shade=64461e0f shadeMode=1 fillMode=2",
    };
    EXPECT_EQ(helper.log, expected);
    EXPECT_EQ(helper.GetDetailLevel(), 0) << "the caller's detail level is restored";
}

TEST(HZR_Primitive, InvisibleDrawsNothingEvenWithBoundsShown)
{
    HZR_PrimitiveCircle circle;
    circle.SetRadius(1);
    circle.SetShowBounds(true);
    circle.SetVisible(false);
    RecordingDrawHelper helper;
    circle.Draw(2, &helper);
    EXPECT_TRUE(helper.log.empty());

    circle.SetVisible(true);
    circle.Draw(2, &helper);
    ASSERT_GE(helper.log.size(), 2u);
    // The outline is the last entry, so it is drawn after the shape itself.
    EXPECT_EQ(helper.log.back(),
              "DrawCircle(0,0,0,1) level=2 fill=ffff0000 shade=ffffffff shadeMode=0 fillMode=1")
        << "the bounds are outlined in opaque red wireframe";
}

TEST(HZR_PrimitiveList, ElementsDrawWithTheirOwnAttributes)
{
    HZR_PrimitiveList list;
    // Colour and texture set on the list must not reach its elements; the visible rectangle below
    // is drawn in its own opaque black.
    list.SetFillColor(HZR_Color::FromRGBA(1, 2, 3, 4));
    list.SetTextureName(L"never.png");
    auto* hidden = MakeRect(0, 0, 1, 1);
    hidden->SetVisible(false);
    list.Add(hidden);
    // Null entries are allowed, and drawing passes over them.
    list.Add(nullptr);
    list.Add(MakeRect(2, 2, 3, 3));
    RecordingDrawHelper helper;
    list.Draw(2, &helper);

    EXPECT_FALSE(Contains(helper.log, "SetTextureName(never.png)"));
    EXPECT_FALSE(Contains(helper.log, "DrawRectangle(0,0"));
    EXPECT_TRUE(Contains(helper.log, "DrawRectangle(2,2,0,3,3,0) fill=ff000000"));
    // Indexes outside the list give null here, whereas HZR_PointerArray stops the process.
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(list.Count()), nullptr);
}

TEST(HZR_PrimitiveList, BoundingVolumeIsTheUnionOfItsBoxes)
{
    HZR_PrimitiveList empty;
    // No elements means no volume at all, so callers have to check for null.
    EXPECT_EQ(empty.GetBoundingVolume(2), nullptr);

    HZR_PrimitiveList rects;
    rects.Add(MakeRect(0, 0, 1, 1));
    rects.Add(MakeRect(2, -1, 3, 0));
    auto* box = static_cast<HZR_BoundingBox*>(rects.GetBoundingVolume(2));
    ASSERT_NE(box, nullptr);
    // The boxes 0 to 1 by 0 to 1 and 2 to 3 by -1 to 0 join to x 0 to 3 and y -1 to 1.
    EXPECT_EQ(box->min, Vec3(0, -1, 0));
    EXPECT_EQ(box->max, Vec3(3, 1, 0));

    HZR_PrimitiveList circles;
    auto* c = new HZR_PrimitiveCircle;
    c->SetRadius(5);
    circles.Add(c);
    auto* circleBox = static_cast<HZR_BoundingBox*>(circles.GetBoundingVolume(2));
    ASSERT_NE(circleBox, nullptr);
    // A circle adds nothing to the union, so a list of circles gives a box that is present but
    // empty. Testing for null is therefore not enough.
    EXPECT_TRUE(circleBox->IsEmpty());
    EXPECT_EQ(circleBox->min, Vec3(1, 1, 1));
}
