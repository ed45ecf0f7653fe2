#include "DialogFixture.h"
#include "HZRD3D_GraphicsSystem.h"
#include "LevelCode.h"

#include <functional>

namespace
{
// A view keeps its still part (backdrop, platforms, finished paths, rock)
// by its key: every change to those must change the key, or a stale layer
// shows; moving things must not, or the layer is drawn anew every frame.
class FingerprintTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        HZRD3D_GraphicsSystem::GetInstance().SetRenderer(Renderer::Raster);
        DialogFixture::SetUp();
        Tick();
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        HZRD3D_GraphicsSystem::GetInstance().SetRenderer(Renderer::OpenGl);
    }

    FrameFingerprint Of(CAppHandlerBase& view)
    {
        const std::optional<FrameFingerprint> fingerprint = view.Fingerprint();
        EXPECT_TRUE(fingerprint.has_value());
        return fingerprint.value_or(FrameFingerprint{});
    }
};

struct StillChange
{
    const char* what;
    // Applied to the fixture's world and dialog.
    std::function<void()> change;
    // The level's view shows the whole level, so the close-up's matrix is not its.
    bool levelViewToo;
};

TEST_F(FingerprintTest, EachStillInputChangesTheStillKey)
{
    const StillChange changes[] = {
        {"another level",
         [this]
         { ASSERT_TRUE(dialog->PlayLevelCode(QString::fromStdString(LevelCodeOf(4242)))); },
         true},
        {"a platform moved",
         [this]
         {
             HZR_Primitive* platform = world->platforms.Get(0);
             const Vec3 at = platform->GetLocation();
             platform->MoveTo(at.x + 0.5f, at.y);
         },
         true},
        {"the rock's shape", [this]
         { world->rock->SetRadius(world->rock->GetRadius() * 0.9f); },
         true},
        {"the close-up moved", [this]
         { world->SetEditorViewBox(world->editorViewBox.Width(), world->editorViewBox.Height(), 3.0f, 7.0f); },
         false},
        {"the close-up zoomed", [this]
         {
             const Vec3 c = world->editorViewBox.GetCenter();
             world->SetEditorViewBox(world->editorViewBox.Width() * 1.5f, world->editorViewBox.Height() * 1.5f, c.x,
                                    c.y);
         },
         false},
        {"the views' size", [this]
         {
             for (CAppHandlerBase* view : {static_cast<CAppHandlerBase*>(&dialog->worldHandler),
                                           static_cast<CAppHandlerBase*>(&dialog->editorHandler)})
             {
                 view->viewWindow.resize(view->viewWindow.width() + 8, view->viewWindow.height());
             }
         },
         true},
        {"a finished throw's path", [this]
         {
             StartAiming();
             ASSERT_TRUE(ThrowWeakly(0.4f));
         },
         true},
    };
    // Guided, so finished paths are drawn.
    guidance = true;
    for (const StillChange& row : changes)
    {
        TearDown();
        SetUp();
        // Set the views to the world's boxes as the change leaves them, as a tick would.
        const auto keys = [this]
        {
            dialog->worldHandler.SetWorldBounds(world->worldViewBox);
            dialog->editorHandler.SetWorldBounds(world->editorViewBox);
            return std::pair{Of(dialog->worldHandler), Of(dialog->editorHandler)};
        };
        const auto before = keys();
        row.change();
        const auto after = keys();
        EXPECT_NE(after.second.still, before.second.still) << row.what << ", close-up";
        if (row.levelViewToo)
        {
            EXPECT_NE(after.first.still, before.first.still) << row.what << ", level view";
        }
    }
}

TEST_F(FingerprintTest, MovingThingsChangeOnlyTheMovingKey)
{
    // Without guidance no path is left behind; the close-up follows its hero
    // and so has a new matrix, the level's view never does.
    const FrameFingerprint first = Of(dialog->worldHandler);
    int movingKeys = 0;
    FrameFingerprint last = first;
    const auto check = [&](const char* when)
    {
        const FrameFingerprint now = Of(dialog->worldHandler);
        EXPECT_EQ(now.still, first.still) << when;
        movingKeys += now.moving != last.moving ? 1 : 0;
        last = now;
    };
    ClickButton(IdStartReset);
    for (int i = 0; i < 30; ++i)
    {
        Tick();
        check("turn start");
    }
    PressKey(Qt::Key_Right);
    for (int i = 0; i < 10; ++i)
    {
        Tick();
        check("walking");
    }
    ReleaseKey(Qt::Key_Right);
    ASSERT_TRUE(TickUntil([&] { return world->state == GameState::Aiming; }, 400));
    const bool wasPlayerOne = world->playerOneTurn;
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    const Vec3 hand = world->ActiveHero()->GetHandWorldPosition();
    dialog->input.ApplyEvent({CommandType::AimPress, hand.x + 10.0f, hand.y + 10.0f});
    check("aiming");
    dialog->input.ApplyEvent({CommandType::AimRelease, hand.x + 10.0f, hand.y + 10.0f});
    for (int i = 0; i < 400 && world->playerOneTurn == wasPlayerOne; ++i)
    {
        Tick();
        check("flight");
    }
    EXPECT_NE(world->playerOneTurn, wasPlayerOne);
    EXPECT_GT(movingKeys, 20);

    // A hero put elsewhere by hand, the close-up standing still.
    dialog->editorHandler.SetWorldBounds(world->editorViewBox);
    const FrameFingerprint closeUp = Of(dialog->editorHandler);
    HZR_Transform placed = world->hero1->GetTransform();
    const Vec3 at = placed.GetTranslation();
    placed.SetTranslation(at.x + 1.0f, at.y, at.z);
    world->hero1->SetTransform(placed);
    const FrameFingerprint moved = Of(dialog->editorHandler);
    EXPECT_EQ(moved.still, closeUp.still);
    EXPECT_NE(moved.moving, closeUp.moving);
}
} // namespace
