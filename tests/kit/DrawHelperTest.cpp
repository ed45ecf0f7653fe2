/*
 * Checks HZR_DrawHelper used on its own, as the base that drawing helpers override. It keeps
 * attributes such as colours and modes, but its drawing, matrix and switch calls do nothing and
 * return false. ResetAttributes restores only part of the state.
 */
#include "HZR_DrawHelper.h"

#include <gtest/gtest.h>

TEST(HZR_DrawHelper, StartsWithTheDocumentedAttributes)
{
    HZR_DrawHelper helper;
    EXPECT_EQ(helper.GetDetailLevel(), 2);
    EXPECT_EQ(helper.GetShadeMode(), 1);
    EXPECT_EQ(helper.GetFillMode(), 2);
    EXPECT_EQ(helper.GetPointSize(), 1.0f);
    // Colours are packed as alpha, red, green, blue, so this is opaque white.
    EXPECT_EQ(helper.GetFillColor().GetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(helper.GetShadeColor().GetARGB(), 0xFFFFFFFFu);
    EXPECT_TRUE(helper.GetTextureName().empty());
}

TEST(HZR_DrawHelper, ResetAttributesKeepsModesAndTextureName)
{
    HZR_DrawHelper helper;
    // Each value differs from its starting one, so a reset that touched it would show below.
    helper.SetShadeMode(0);
    helper.SetFillMode(1);
    helper.SetDetailLevel(0);
    helper.SetTextureName(L"a.png");
    helper.SetFillColor(HZR_Color::FromRGBA(1, 2, 3, 4));
    const HZR_Color previous = helper.SetShadeColor(HZR_Color::FromRGBA(5, 6, 7, 8));
    EXPECT_EQ(previous.GetARGB(), 0xFFFFFFFFu) << "the setter returns the colour it replaced";

    helper.ResetAttributes();
    // Modes, detail level and texture name outlast the reset, so code that needs other values must
    // set them itself; only the colours return to white.
    EXPECT_EQ(helper.GetShadeMode(), 0);
    EXPECT_EQ(helper.GetFillMode(), 1);
    EXPECT_EQ(helper.GetDetailLevel(), 0);
    EXPECT_EQ(helper.GetTextureName(), L"a.png");
    EXPECT_EQ(helper.GetFillColor().GetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(helper.GetShadeColor().GetARGB(), 0xFFFFFFFFu);
}

TEST(HZR_DrawHelper, BaseDrawsNothingAndLeavesPointsUnchanged)
{
    HZR_DrawHelper helper;
    EXPECT_FALSE(helper.DrawPoint(0, 0, 0));
    EXPECT_FALSE(helper.DrawLine(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(helper.DrawCircle(0, 0, 0, 1));
    EXPECT_FALSE(helper.DrawRectangle(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(helper.PushMatrix());
    EXPECT_FALSE(helper.PopMatrix());
    EXPECT_FALSE(helper.ResetMatrixStack());
    EXPECT_FALSE(helper.ApplyTransform(1, 1, 1, 2, 2, 2, 1, 0, 0, 0));
    EXPECT_FALSE(helper.SetBlending(true));
    EXPECT_FALSE(helper.SetTextured(true));
    Vec3 p(1, 2, 3);
    // The point is passed by reference, so besides the false result the test makes sure that it
    // was not written to.
    EXPECT_FALSE(helper.TransformPoint(p));
    EXPECT_EQ(p, Vec3(1, 2, 3));
}
