/*
 * Drives a CGameWorld through GameDriver and checks its starting state, its two view boxes, its
 * drawing order and the ageing of its texts. Every test builds its own game, reaches the world
 * through World(), and then either calls the world directly or sends input and ticks to it.
 * Drawing is checked by handing the world a helper that notes where shapes land in world space
 * instead of painting them.
 */
#include "GameDriver.h"

#include "HZR_DrawHelper.h"
#include "MatrixStack.h"
#include "RecordingSoundSystem.h"

#include <gtest/gtest.h>

namespace
{

// Compares exactly and expects z to be 0 at both corners, so it suits only flat boxes.
void ExpectBox(const HZR_BoundingBox& box, float x1, float y1, float x2, float y2)
{
    EXPECT_EQ(box.min, Vec3(x1, y1, 0.0f));
    EXPECT_EQ(box.max, Vec3(x2, y2, 0.0f));
}

TEST(World, AfterConstructionAMatchWaitsInIdleWithTheTitle)
{
    GameDriver game;
    CGameWorld& world = game.World();
    EXPECT_EQ(world.state, GameState::Idle);
    EXPECT_TRUE(world.playerOneTurn);
    EXPECT_EQ(world.banana, nullptr);
    EXPECT_EQ(world.power, 1.0f);
    EXPECT_FALSE(world.aimMarker.IsVisible());
    EXPECT_EQ(world.platforms.Count(), 13);
    // The editor view starts 66 by 40 around the origin, a quarter of the world view's width and
    // half its height.
    ExpectBox(world.editorViewBox, -33, -20, 33, 20);
    ExpectBox(world.worldViewBox, -132, -40, 132, 40);
    // The world box shares the world view's sides and floor but reaches up to y 1000.
    ExpectBox(world.worldBox, -132, -40, 132, 1000);
    EXPECT_EQ(game.Texts(), std::vector<std::wstring>{L"Tamblewick - Vexlor"});
    EXPECT_EQ(world.hero1Start.GetTranslation(), Vec3(-112.0f, -31.5f, 0.0f));
    EXPECT_EQ(world.hero2Start.GetScale(), Vec3(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(world.hero1Body, world.hero1->body);
    // The whole list is compared, so an extra, missing or reordered sound call fails here.
    EXPECT_EQ(
        game.Sound().Calls(),
        (std::vector<std::string>{"Init 22050 33", "OpenStream jungle.wav loop", "SetLoopCount jungle.wav 1",
                                  "PlayStream 32 jungle.wav", "LoadSample 0 ow2.wav",
                                  "LoadSample 1 manic.wav", "LoadSample 2 boing_3.wav"}));
    EXPECT_EQ(world.channelCounter, 0);
}

TEST(World, ViewBoxesAreCentredRectangles)
{
    // The arguments are width, height and centre: 10 - 33 = -23 to 10 + 33 = 43 across, and 5 - 20
    // = -15 to 5 + 20 = 25 up.
    GameDriver game;
    game.World().SetEditorViewBox(66.0f, 40.0f, 10.0f, 5.0f);
    ExpectBox(game.World().editorViewBox, -23, -15, 43, 25);
}

TEST(World, ClampKeepsTheEditorViewInsideTheWorldView)
{
    struct Case
    {
        float w, h, cx, cy;
        float endW, endH, endX, endY;
    };
    // The first view spans x 87 to 153, 21 past the right edge at 132, so its centre moves from
    // 120 to 99. The 300 by 100 view sticks out 18 on each side and 10 above and below; it ends
    // shifted by +18 and +10 and cut to the world's size, which leaves it off centre. The last row
    // feeds that result back in and shows that a second clamp brings it to the middle.
    const Case cases[] = {
        {66, 40, 120, 0, 66, 40, 99, 0},
        {66, 40, -120, -30, 66, 40, -99, -20},
        {66, 40, 10, 5, 66, 40, 10, 5},
        // Shifts are measured before shrinking.
        {300, 100, 0, 0, 264, 80, 18, 10},
        {264, 80, 18, 10, 264, 80, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh game for each case keeps one clamped box from leaking into the next.
        GameDriver game;
        CGameWorld& world = game.World();
        world.SetEditorViewBox(c.w, c.h, c.cx, c.cy);
        world.ClampEditorView();
        const HZR_BoundingBox& e = world.editorViewBox;
        EXPECT_EQ(e.Width(), c.endW) << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
        EXPECT_EQ(e.Height(), c.endH);
        EXPECT_EQ(e.GetCenter(), Vec3(c.endX, c.endY, 0.0f))
            << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
    }
}

// A move or zoom from the world view is kept inside the level by itself,
// not only by the next step, which a pause would skip.
TEST(World, MovingOrZoomingTheCloseUpKeepsItInsideTheLevelAtOnce)
{
    GameDriver game;
    CGameWorld& world = game.World();
    game.Start();
    ASSERT_TRUE(game.Input().ApplyEvent({CommandType::ViewCentre, 130.0f, 39.0f}));
    // Centring at (130, 39) would span 97 to 163 and 19 to 59; moving it back by 31 and 19 gives
    // this box.
    ExpectBox(world.editorViewBox, 66, 0, 132, 40);
    ASSERT_TRUE(game.Input().ApplyEvent({CommandType::ViewZoom, 132.0f, 80.0f}));
    // The zoom keeps the centre (99, 20), which would span 33 to 165 and -20 to 60, and the box is
    // then pushed back by 33 and 20.
    ExpectBox(world.editorViewBox, 0, -40, 132, 40);
    game.Pause();
    game.Tick();
    ExpectBox(world.editorViewBox, 0, -40, 132, 40);
}

TEST(World, TheEditorViewStaysInTurnStartAndFollowsTheHeroWhileAiming)
{
    GameDriver game;
    CGameWorld& world = game.World();
    game.Start();
    // Placed well away from hero 1, so a view that followed the hero during turn start would show
    // up after the tick.
    world.SetEditorViewBox(66.0f, 40.0f, 50.0f, 10.0f);
    game.Tick();
    EXPECT_EQ(world.editorViewBox.GetCenter(), Vec3(50.0f, 10.0f, 0.0f));
    EXPECT_TRUE(world.highlightViewBox);

    game.MoveAndLoad(0);
    EXPECT_FALSE(world.highlightViewBox);
    // Centred on hero 1 at x -112, then stopped at the level's left edge.
    EXPECT_EQ(world.editorViewBox.min.x, -132.0f);
    // The view is 40 high and the level's floor is at -40, so -20 is the lowest centre it can
    // have.
    EXPECT_EQ(world.editorViewBox.GetCenter().y, -20.0f);
}

// Keeps the placement as drawing does and notes the world-space centre of
// every circle and rectangle, in drawing order.
class CentreRecorder : public HZR_DrawHelper
{
public:
    std::vector<Vec3> centres;

    bool DrawCircle(float x, float y, float z, float) override { return Note(x, y, z); }
    bool DrawRectangle(float x1, float y1, float, float x2, float y2, float) override
    {
        // The z values are dropped, so a rectangle's centre is noted at local z 0.
        return Note((x1 + x2) / 2.0f, (y1 + y2) / 2.0f, 0.0f);
    }
    bool ApplyTransform(float tx, float ty, float tz, float sx, float sy, float sz, float radians, float px,
                        float py, float pz) override
    {
        stack.PlaceLocal(tx, ty, tz, sx, sy, sz, radians, px, py, pz);
        return true;
    }
    bool PushMatrix() override
    {
        stack.Push();
        return true;
    }
    bool PopMatrix() override
    {
        stack.Pop();
        return true;
    }
    bool ResetMatrixStack() override
    {
        stack.LoadIdentity();
        return true;
    }

private:
    bool Note(float x, float y, float z)
    {
        Vec3 p(x, y, z);
        // Applies the placement in force at the time of the call, so the stack must mirror each
        // push, pop and transform for the centres to be right.
        stack.Top().TransformCoord(p.x, p.y, p.z);
        centres.push_back(p);
        return true;
    }

    MatrixStack stack;
};

TEST(World, DrawPutsTheBananaBeforeTheRockAndTheRockLast)
{
    GameDriver game;
    CGameWorld& world = game.World();
    // Both passes use the same world; the first draws it before a banana exists, the second after
    // one was added.
    for (bool withBanana : {false, true})
    {
        if (withBanana)
        {
            world.state = GameState::Aiming;
            game.Hero1().AddBanana(world);
        }
        CentreRecorder helper;
        world.Draw(helper);
        const std::vector<Vec3>& centres = helper.centres;
        ASSERT_GE(centres.size(), 2u);
        EXPECT_EQ(centres.back(), Vec3(0.0f, -27.0f, 0.0f)) << "rock last";
        if (withBanana)
        {
            const Vec3 bunch = world.banana->circle->GetCenter();
            // The banana's centre has passed through the matrix stack, so it is compared with a
            // tolerance.
            EXPECT_NEAR(centres[centres.size() - 2].x, bunch.x, 1e-4f);
            EXPECT_NEAR(centres[centres.size() - 2].y, bunch.y, 1e-4f);
        }
        // The background comes first.
        EXPECT_EQ(centres.front(), Vec3(0.0f, 0.0f, 0.0f));
    }
}

} // namespace

namespace
{

TEST(World, TextsAgeDriftAndGoOnlyOnceBelowZero)
{
    GameDriver game;
    CGameWorld& world = game.World();
    world.AddText(L"- 2", Vec3(1.0f, 2.0f, 0.0f), 50, HZR_Color(), true, 3.0f, true);
    world.AddText(L"still", Vec3(1.0f, 2.0f, 0.0f), 50, HZR_Color(), false, 3.0f, false);
    world.UpdateTexts(1.5f);
    // The drifting text rose from 2 to 17 in 1.5 seconds, which is 10 units a second.
    EXPECT_EQ(game.FindText(L"- 2")->position.y, 17.0f);
    EXPECT_EQ(game.FindText(L"still")->position.y, 2.0f);
    // At exactly 0 a text is kept (the views no longer draw it) ...
    world.UpdateTexts(1.5f);
    ASSERT_EQ(world.texts.Count(), 2);
    EXPECT_EQ(game.FindText(L"- 2")->lifetime, 0.0f);
    // ... and the next ageing removes it.
    world.UpdateTexts(0.025f);
    EXPECT_EQ(world.texts.Count(), 0);
}

} // namespace
