/*
 * Pins down the edge rules of HZR_BoundingBox and BoundingCircle, which differ in what counts as
 * touching. Boxes include their bounds, while circles leave theirs out. A circle tested against a
 * box does not look for plain overlap but for a landing on the box's top, and a box tested against
 * a circle reports no hit. The helpers build flat shapes at z 0.
 */
#include "BoundingCircle.h"
#include "HZR_BoundingBox.h"
#include "RecordingDrawHelper.h"

#include <gtest/gtest.h>

namespace
{

HZR_BoundingBox MakeBox(float x1, float y1, float x2, float y2)
{
    HZR_BoundingBox box;
    box.SetCorners(x1, y1, 0, x2, y2, 0);
    return box;
}

BoundingCircle MakeCircle(float x, float y, float r)
{
    BoundingCircle circle;
    circle.SetCenter(x, y, 0);
    circle.SetRadius(r);
    return circle;
}

} // namespace

TEST(HZR_BoundingBox, BoxesThatShareAnEdgeIntersect)
{
    const HZR_BoundingBox a = MakeBox(0, 0, 1, 1);
    EXPECT_TRUE(a.Intersects(MakeBox(1, 0, 2, 1)));
    EXPECT_FALSE(a.Intersects(MakeBox(1.01f, 0, 2, 1)));
    // Touching at the single point (1, 1) is enough, because the bounds count on both axes.
    EXPECT_TRUE(a.Intersects(MakeBox(1, 1, 2, 2))); // a shared corner
}

TEST(HZR_BoundingBox, ABoxNeverIntersectsACircle)
{
    // The circle lies wholly inside the box and the answer is still false, so a caller who wants
    // the landing test must ask the circle.
    EXPECT_FALSE(MakeBox(-10, -10, 10, 10).Intersects(MakeCircle(0, 0, 1)));
}

TEST(HZR_BoundingBox, ContainsPointIncludesTheBounds)
{
    const HZR_BoundingBox box = MakeBox(0, 0, 1, 1);
    EXPECT_TRUE(box.ContainsPoint(1, 1, 0));
    EXPECT_TRUE(box.ContainsPoint(0, 0, 0));
    EXPECT_FALSE(box.ContainsPoint(1.0001f, 0.5f, 0));
    // A flat box spans z 0 to 0, so any other z is outside even when x and y fit.
    EXPECT_FALSE(box.ContainsPoint(0.5f, 0.5f, 0.1f));

    HZR_BoundingBox world;
    world.SetCorners(-132, -40, 0, 132, 1000, 0);
    EXPECT_TRUE(world.ContainsPoint(132.0f, 0, 0));
    EXPECT_FALSE(world.ContainsPoint(132.01f, 0, 0));
    EXPECT_FALSE(world.ContainsPoint(0, -40.01f, 0));
}

TEST(HZR_BoundingBox, UnionIgnoresEmptyBoxes)
{
    const HZR_BoundingBox filled = MakeBox(1, 2, 3, 4);

    HZR_BoundingBox fromEmpty;
    // MakeEmpty is what marks a box as holding nothing; the fresh box further down shows that
    // construction alone does not.
    fromEmpty.MakeEmpty();
    fromEmpty.Union(filled);
    EXPECT_EQ(fromEmpty.min, Vec3(1, 2, 0));
    EXPECT_EQ(fromEmpty.max, Vec3(3, 4, 0));

    HZR_BoundingBox empty;
    empty.MakeEmpty();
    HZR_BoundingBox kept = filled;
    kept.Union(empty);
    EXPECT_EQ(kept.min, Vec3(1, 2, 0));
    EXPECT_EQ(kept.max, Vec3(3, 4, 0));

    // A fresh box is the point at the origin, so it drags the union there.
    HZR_BoundingBox fresh;
    fresh.Union(filled);
    EXPECT_EQ(fresh.min, Vec3(0, 0, 0));
    EXPECT_EQ(fresh.max, Vec3(3, 4, 0));
}

TEST(HZR_BoundingBox, CornersCentreAndSize)
{
    HZR_BoundingBox box;
    // Each axis is sorted on its own: x 3 and 1 become 1 to 3, and z 5 and -5 become -5 to 5.
    box.SetCorners(3, 0, 5, 1, 2, -5);
    EXPECT_EQ(box.min, Vec3(1, 0, -5));
    EXPECT_EQ(box.max, Vec3(3, 2, 5));

    HZR_BoundingBox bar = MakeBox(-2, 0, 2, 1);
    EXPECT_EQ(bar.Width(), 4.0f);
    EXPECT_EQ(bar.Height(), 1.0f);
    // Moves the box and keeps its size: half of 4 by 1 around (10, 10) gives 8 to 12 and 9.5 to
    // 10.5.
    bar.SetCenter(10, 10, 0);
    EXPECT_EQ(bar.min, Vec3(8, 9.5f, 0));
    EXPECT_EQ(bar.max, Vec3(12, 10.5f, 0));
}

TEST(HZR_BoundingBox, DrawsFourLinesAtMinZ)
{
    HZR_BoundingBox box;
    box.SetCorners(0, 0, 2, 4, 3, 5);
    RecordingDrawHelper helper;
    box.Draw(&helper);
    ASSERT_EQ(helper.log.size(), 4u);
    // Only the first 24 characters are compared, which covers the coordinates and leaves the
    // colours out. The outline starts along the bottom edge and the fourth line closes it at the
    // first corner, all at z 2.
    EXPECT_EQ(helper.log[0].substr(0, 24), "DrawLine(0,0,2,4,0,2) fi");
    EXPECT_EQ(helper.log[3].substr(0, 24), "DrawLine(0,3,2,0,0,2) fi");
}

TEST(BoundingCircle, CirclesThatJustTouchDoNotIntersect)
{
    // The centres are 2 apart and the radii add up to 2; the distance must be smaller than the
    // sum.
    EXPECT_FALSE(MakeCircle(0, 0, 1).Intersects(MakeCircle(2, 0, 1)));
    EXPECT_TRUE(MakeCircle(0, 0, 1).Intersects(MakeCircle(1.99f, 0, 1)));
    // Distances use all three coordinates.
    BoundingCircle lifted = MakeCircle(0, 0, 1);
    lifted.SetCenter(0, 0, 1.5f);
    // Seen from the front the circles share a centre, but they are 1.5 apart in z and the radii
    // only reach 1.4.
    EXPECT_FALSE(MakeCircle(0, 0, 0.4f).Intersects(lifted));
}

struct LandingCase
{
    const char* name;
    float cx, cy, r;
    // Top of the box, which otherwise stays at x -5 to 5 with its bottom at 0.
    float maxY;
    bool expected;
};

// The landing band: the box's top lies between the circle's lowest point and
// half a radius above it (both ends included), and the centre lies strictly
// inside the box's x range widened by half a radius.
TEST(BoundingCircle, CircleAgainstBoxIsTheLandingBand)
{
    // With centre y 10 and radius 4 the lowest point is 6 and half a radius above it is 8, so tops
    // from 6 to 8 count. Half a radius on each side widens the box to -7 to 7, and the centre must
    // lie strictly between.
    const LandingCase cases[] = {
        {"resting in the band", 0, 10, 4, 7, true},
        {"top at the lowest point (inclusive)", 0, 10, 4, 6, true},
        {"top at half a radius up (inclusive)", 0, 10, 4, 8, true},
        {"sunk more than half a radius", 0, 10, 4, 8.5f, false},
        {"above the box", 0, 10, 4, 5.9f, false},
        {"centre at the widened edge (strict)", 7, 10, 4, 7, false},
        {"centre just inside the widened edge", 6.99f, 10, 4, 7, true},
        {"centre at the widened left edge (strict)", -7, 10, 4, 7, false},
    };
    for (const auto& c : cases)
    {
        const HZR_BoundingBox box = MakeBox(-5, 0, 5, c.maxY);
        EXPECT_EQ(MakeCircle(c.cx, c.cy, c.r).Intersects(box), c.expected) << c.name;
    }
}

TEST(BoundingCircle, ContainsPointIsStrict)
{
    const BoundingCircle circle = MakeCircle(0, 0, 1);
    // A point at exactly the radius is outside, unlike a point on the edge of a box.
    EXPECT_FALSE(circle.ContainsPoint(1, 0, 0));
    EXPECT_TRUE(circle.ContainsPoint(0.99f, 0, 0));
}
