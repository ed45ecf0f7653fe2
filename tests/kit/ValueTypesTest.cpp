/*
 * Pins the arithmetic of the small value types with worked numbers: vector length, colour packing,
 * transform mapping and timer steps. Transforms are tried out on a recording helper, which acts as
 * the matrix that maps a point in some cases and as a log of the arguments in another. The timer
 * reads a clock that the test moves by hand; that clock is shared by all timers, so it is taken
 * out again before the test ends.
 */
#include "HZR_Color.h"
#include "HZR_Timer.h"
#include "HZR_Transform.h"
#include "RecordingDrawHelper.h"
#include "Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(Vec3, NormalizeLeavesZeroAndScalesOthers)
{
    Vec3 zero;
    zero.Normalize();
    // Dividing by a length of zero would give NaN, which compares unequal even to itself, so this
    // check would fail.
    EXPECT_EQ(zero, Vec3(0, 0, 0));

    Vec3 v(3, 4, 0);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);
}

// One colour and the value it must pack to, with alpha in the top byte, then red, green and blue.
struct ColorCase
{
    const char* name;
    HZR_Color color;
    std::uint32_t argb;
};

TEST(HZR_Color, PackingClampingAndRounding)
{
    // Set(-5, 300, 128, 255) clamps to 0, 255, 128, 255 and packs as FF 00 FF 80. In SetFloat, 0.5
    // is 127.5 of 255 and rounds to 0x80, and 0.1 is 25.5 and rounds to 0x1A. NaN must come out as
    // 0. SetRGB takes red from the lowest byte, so 0x001E140A gives red 0A, green 14 and blue 1E.
    const ColorCase cases[] = {
        {"default is transparent black", HZR_Color(), 0x00000000u},
        {"Set clamps each component", HZR_Color().Set(-5, 300, 128, 255), 0xFF00FF80u},
        {"SetFloat rounds half away from zero", HZR_Color().SetFloat(0.5f, 0.1f, 1.0f, 1.0f), 0xFF801AFFu},
        {"SetFloat clamps above 1 and below 0", HZR_Color().SetFloat(2.0f, -0.5f, 0.0f, 1.0f), 0xFFFF0000u},
        {"SetFloat saturates beyond the int range", HZR_Color().SetFloat(1e10f, -1e10f, 3e38f, 1e30f),
         0xFFFF00FFu},
        {"SetFloat takes infinities and NaN", HZR_Color().SetFloat(INFINITY, -INFINITY, NAN, 1.0f),
         0xFFFF0000u},
        {"SetRGB reads 0x00BBGGRR", HZR_Color().SetRGB(0x001E140Au, 100), 0x640A141Eu},
        {"SetRGB ignores the top byte", HZR_Color().SetRGB(0xFFFFFFFFu, 255), 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.GetARGB(), c.argb) << c.name;

    // Four different values, so two swapped components cannot go unnoticed.
    const HZR_Color c = HZR_Color::FromRGBA(10, 20, 30, 40);
    EXPECT_EQ(c.GetRed(), 10);
    EXPECT_EQ(c.GetGreen(), 20);
    EXPECT_EQ(c.GetBlue(), 30);
    EXPECT_EQ(c.GetAlpha(), 40);
}

TEST(HZR_Transform, DegreeRadianFactorsAreTheSinglePrecisionOnes)
{
    HZR_Transform t;
    t.SetRotation(90.0f);
    EXPECT_EQ(t.GetRotation(), 90.0f);
    t.SetRotation(45.0f);
    EXPECT_EQ(t.GetRotation(), 45.0f);
    t.SetRotation(1.0f);
    // One degree goes to radians and back in single precision and ends on the float just below 1.
    // The loss is expected: more precise factors would return exactly 1 and fail here.
    EXPECT_EQ(t.GetRotation(), 0.99999994f);
    EXPECT_EQ(t.GetRotationRadians(), 1.0f * 0.01745329238474369f);
}

namespace
{

// Maps a copy of the point through a new helper, so no earlier transform is left on the matrix.
Vec3 Map(const HZR_Transform& t, Vec3 p)
{
    RecordingDrawHelper helper;
    t.Apply(&helper);
    helper.TransformPoint(p);
    return p;
}

} // namespace

TEST(HZR_Transform, MapsPivotScaleRotationThenTranslation)
{
    HZR_Transform identity;
    EXPECT_EQ(Map(identity, Vec3(3, -2, 1)), Vec3(3, -2, 1));

    // Relative to the pivot, (2,0,0) is (1,0,0); a quarter turn makes it (0,1,0), and adding the
    // pivot back gives (1,1,0). The pivot itself must not move.
    HZR_Transform rotate;
    rotate.SetPivot(1, 0, 0);
    rotate.SetRotation(90);
    const Vec3 turned = Map(rotate, Vec3(2, 0, 0));
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    const Vec3 pivot = Map(rotate, Vec3(1, 0, 0));
    EXPECT_NEAR(pivot.x, 1.0f, 1e-6f);
    EXPECT_NEAR(pivot.y, 0.0f, 1e-6f);

    // (2,1) less the pivot (1,1) is (1,0), doubled (2,0), with the pivot back (3,1), and shifted
    // by 10 it is (13,1).
    HZR_Transform scaled;
    scaled.SetScale(2, 2, 1);
    scaled.SetPivot(1, 1, 0);
    scaled.SetTranslation(10, 0, 0);
    EXPECT_EQ(Map(scaled, Vec3(2, 1, 0)), Vec3(13, 1, 0));
}

TEST(HZR_Transform, ApplyHandsOverTheTenValuesInOrder)
{
    HZR_Transform t;
    // The nine values set are all different, so a swapped pair would show in the log; the rotation
    // is left at 0 and appears seventh.
    t.SetTranslation(1, 2, 3);
    t.SetScale(4, 5, 6);
    t.SetPivot(8, 9, 10);
    RecordingDrawHelper helper;
    t.Apply(&helper);
    ASSERT_EQ(helper.log.size(), 1u);
    EXPECT_EQ(helper.log[0], "ApplyTransform(1,2,3,4,5,6,0,8,9,10)");
}

TEST(HZR_Timer, TickReturnsSecondsSinceTheLastReading)
{
    std::int32_t now = 1000;
    // The clock counts milliseconds, and the lambda reads now by reference, so changing now moves
    // the time.
    HZR_Timer::SetClockSource([&now] { return now; });
    HZR_Timer timer;
    timer.Start();
    EXPECT_EQ(timer.Tick(), 0.0f);
    now += 25;
    EXPECT_FLOAT_EQ(timer.Tick(), 0.025f);
    now += 1500;
    // 1.5 and not 1.525: the previous Tick also moved the starting point.
    EXPECT_FLOAT_EQ(timer.Tick(), 1.5f);
    // The 32-bit clock wraps after 24.8 days: the step stays 25 ms.
    now = INT32_MAX - 10;
    timer.Start();
    // Ten steps reach INT32_MAX, one more wraps to INT32_MIN and fourteen follow, 25 in all.
    now = INT32_MIN + 14;
    EXPECT_FLOAT_EQ(timer.Tick(), 0.025f);
    // The source outlives this timer while the lambda refers to the local now, so it is removed
    // before now goes out of scope.
    HZR_Timer::SetClockSource({});

    // Back on the monotonic clock: never negative.
    timer.Start();
    EXPECT_GE(timer.Tick(), 0.0f);
}
