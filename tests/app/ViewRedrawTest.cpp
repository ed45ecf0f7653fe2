#include "DialogFixture.h"
#include "HZRD3D_GraphicsSystem.h"
#include "LevelCode.h"

#include <QImage>

namespace
{
// The real dialog on each device: views are drawn only when what they show
// changed, and what they show is always what drawing anew gives.
class ViewRedrawTest : public DialogFixture, public ::testing::WithParamInterface<Renderer>
{
protected:
    void SetUp() override
    {
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        HZRD3D_GraphicsSystem::GetInstance().SetRenderer(GetParam());
        DialogFixture::SetUp();
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        HZRD3D_GraphicsSystem::GetInstance().SetRenderer(Renderer::OpenGl);
    }

    std::vector<CAppHandlerBase*> Views() { return {&dialog->worldHandler, &dialog->editorHandler}; }

    // Each view's shown frame against the same view drawn anew into a new
    // swap chain, which keeps nothing from earlier frames.
    void ExpectShownFramesAreFresh(const char* when)
    {
        for (CAppHandlerBase* view : Views())
        {
            const QImage shown = view->viewWindow.LastShownFrame().copy();
            const WindowRef window = view->GetWindow();
            ASSERT_TRUE(view->AttachToWindow(window));
            view->DrawView();
            ASSERT_EQ(view->viewWindow.LastShownFrame(), shown) << when;
        }
    }

    // True when no view presented a frame during the ticks.
    bool TicksDrawNothing(int ticks)
    {
        // A frame drawn into an image changes its key, even in the same memory.
        std::vector<qint64> before;
        for (CAppHandlerBase* view : Views())
        {
            before.push_back(view->viewWindow.LastShownFrame().cacheKey());
        }
        Tick(ticks);
        for (std::size_t v = 0; v < before.size(); ++v)
        {
            if (Views()[v]->viewWindow.LastShownFrame().cacheKey() != before[v])
            {
                return false;
            }
        }
        return true;
    }

    // A walk, a jump, a loaded bunch, the aim and the flight: the frames
    // are the fresh ones, whether drawn or skipped. Checked every third
    // tick, so frames drawn over a kept still part come between checks.
    void PlayATurnCheckingFrames()
    {
        int ticked = 0;
        const auto play = [&](int ticks, const char* when)
        {
            for (int i = 0; i < ticks; ++i)
            {
                Tick();
                if (++ticked % 3 == 0)
                {
                    ExpectShownFramesAreFresh(when);
                }
            }
        };
        play(30, "turn start");
        PressKey(Qt::Key_Right);
        play(10, "walking");
        ReleaseKey(Qt::Key_Right);
        PressKey(Qt::Key_Up);
        play(3, "jump");
        ReleaseKey(Qt::Key_Up);
        ASSERT_TRUE(TickUntil([&] { return world->state == GameState::Aiming; }, 400));
        PressKey(Qt::Key_Space);
        play(2, "loading");
        ReleaseKey(Qt::Key_Space);
        CEditorHandler& editor = dialog->editorHandler;
        const Vec3 hand = world->ActiveHero()->GetHandWorldPosition();
        const float forward = world->playerOneTurn ? 1.0f : -1.0f;
        const QPoint aim = PixelOf(editor, hand.x + forward * 60.0f, hand.y + 40.0f);
        editor.OnMouseButton(true, MouseFlagLeft, aim.x(), aim.y());
        play(10, "aiming");
        editor.OnMouseButton(false, MouseFlagLeft, aim.x(), aim.y());
        play(60, "throw and flight");
    }
};

TEST_P(ViewRedrawTest, UnchangedViewsAreNotRedrawnAndShownFramesMatchFreshOnes)
{
    Tick();
    ExpectShownFramesAreFresh("first tick");
    // The close-up settles on its hero in the first ticks.
    Tick(4);
    EXPECT_TRUE(TicksDrawNothing(10)) << "idle before Start";

    ClickButton(IdStartReset);
    EXPECT_FALSE(TicksDrawNothing(1)) << "the turn's text appears";
    PlayATurnCheckingFrames();

    ClickButton(IdPause);
    Tick();
    EXPECT_TRUE(TicksDrawNothing(10)) << "paused";
}

// A generated level is drawn from its own platforms and rock, kept still
// part and all.
TEST_P(ViewRedrawTest, ARandomLevelShowsFreshFramesToo)
{
    ASSERT_TRUE(dialog->PlayLevelCode(QString::fromStdString(LevelCodeOf(4242))));
    Tick();
    ExpectShownFramesAreFresh("random level, first tick");
    ClickButton(IdStartReset);
    ASSERT_EQ(world->choices.level, LevelKind::Random);
    PlayATurnCheckingFrames();
}

INSTANTIATE_TEST_SUITE_P(Devices, ViewRedrawTest, ::testing::Values(Renderer::OpenGl, Renderer::Raster),
                         [](const auto& info)
                         { return info.param == Renderer::OpenGl ? "OpenGl" : "Raster"; });
} // namespace
