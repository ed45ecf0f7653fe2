#include "CGameSettings.h"
#include "CThrowTrail.h"
#include "DialogFixture.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The real dialog on the recording device: every call of both views is kept.
class RecordedFrameTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        graphics.ReleaseContext();
        device = graphics.CreateHeadlessContext();
        DialogFixture::SetUp();
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        // The next test draws on a real device again.
        graphics.ReleaseContext();
    }

    // "view text left top right bottom" for each text drawn, in order.
    std::vector<std::string> DrawnTexts() const
    {
        std::vector<std::string> drawn;
        for (const RecordedCall& call : device->Calls())
        {
            if (call.kind == RecordedCall::Kind::DrawText)
            {
                drawn.push_back(Describe(call.target, call.text, call.rect));
            }
        }
        return drawn;
    }

    std::string Describe(const RenderSurface* target, const std::wstring& text, const PixelRect& r) const
    {
        const char* view = target == BackBufferOf(dialog->worldHandler)    ? "world"
                           : target == BackBufferOf(dialog->editorHandler) ? "editor"
                                                                           : "other";
        return std::string(view) + " " + QString::fromStdWString(text).toStdString() + " " +
               std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }

    static const RenderSurface* BackBufferOf(const CAppHandlerBase& view)
    {
        return view.GetSwapChain() ? view.GetSwapChain()->BackBuffer().get() : nullptr;
    }

    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    std::shared_ptr<HeadlessDevice> device;
};

// Each view draws its own live texts, newest first so an older one lies on
// top, centred on the position's window pixel (y from the top), with the
// rectangles handed over in this very tick.
TEST_F(RecordedFrameTest, TextsAreDrawnInTheirViewNewestFirstAtTheirWindowPixel)
{
    ClickButton(IdStartReset);
    Tick();
    while (world->texts.Count() > 0)
    {
        world->texts.RemoveAt(0);
    }
    const HZR_Color white = HZR_Color::FromRGBA(255, 255, 255, 255);
    world->AddText(L"older", Vec3(-60.0f, 25.0f, 0.0f), 40, white, false, 5.0f, false);
    world->AddText(L"newer", Vec3(-60.0f, 25.0f, 0.0f), 40, white, false, 5.0f, false);
    world->AddText(L"close", Vec3(10.0f, 8.0f, 0.0f), 30, white, true, 5.0f, false);
    world->AddText(L"gone", Vec3(10.0f, 8.0f, 0.0f), 30, white, true, 0.0f, false);
    // A close-up moved since the last tick is drawn where it is now.
    const Vec3 before = world->editorViewBox.GetCenter();
    world->SetEditorViewBox(66.0f, 40.0f, before.x + 30.0f, 0.0f);
    device->ClearCalls();
    Tick();

    const auto expected = [&](const CAppHandlerBase& view, const wchar_t* text, float x, float y, int size)
    {
        const QPoint at = PixelOf(view, x, y);
        return Describe(BackBufferOf(view), text,
                        {at.x() - 500, at.y() - size / 2, at.x() + 500, at.y() + size / 2});
    };
    const std::vector<std::string> want = {
        expected(dialog->worldHandler, L"newer", -60.0f, 25.0f, 40),
        expected(dialog->worldHandler, L"older", -60.0f, 25.0f, 40),
        expected(dialog->editorHandler, L"close", 10.0f, 8.0f, 30),
    };
    EXPECT_EQ(DrawnTexts(), want);
    // Upper half of both views: y counted from the top.
    EXPECT_LT(PixelOf(dialog->worldHandler, -60.0f, 25.0f).y(), dialog->worldHandler.viewWindow.height() / 2);
    EXPECT_LT(PixelOf(dialog->editorHandler, 10.0f, 8.0f).y(), dialog->editorHandler.viewWindow.height() / 2);
}

// After a miss the coach's path carries the power and angle of its throw in a
// line just above the path's highest point in the close-up; with Guidance
// off it is not drawn.
TEST_F(RecordedFrameTest, TheCoachSaysThePowerAndAngleOfItsThrow)
{
    dialog->OnGuidance(true);
    dialog->OnAimHelp(static_cast<int>(CGameSettings::AimHelp::Coach));
    StartAiming();
    ASSERT_TRUE(ThrowWeakly(2.0f));
    const CThrowTrail& trail = dialog->ThrowTrail();
    ASSERT_TRUE(TickUntil([&] { return !trail.CoachPath().empty(); }, 400));
    const auto coachLines = [&]
    {
        device->ClearCalls();
        Tick();
        std::vector<const RecordedCall*> lines;
        for (const RecordedCall& call : device->Calls())
        {
            if (call.kind == RecordedCall::Kind::DrawText && call.text.starts_with(L"Coach: power"))
                lines.push_back(&call);
        }
        return lines;
    };
    const std::vector<const RecordedCall*> lines = coachLines();
    ASSERT_EQ(lines.size(), 1u);
    const CThrowPlanner::Throw& hit = trail.CoachThrow();
    const QString expected = QString::asprintf("Coach: power %.1f, angle %.0f\u00b0", hit.power, hit.angle);
    EXPECT_TRUE(QString::fromStdWString(lines[0]->text).startsWith(expected))
        << QString::fromStdWString(lines[0]->text).toStdString();
    EXPECT_EQ(lines[0]->target, BackBufferOf(dialog->editorHandler));
    // Next to the path: within a few lines of its highest point in the view.
    const HZR_BoundingBox box = dialog->editorHandler.GetWorldBounds();
    int top = dialog->editorHandler.viewWindow.height();
    for (const Vec3& at : trail.CoachPath())
    {
        if (box.ContainsPoint(at.x, at.y, 0.0f))
            top = std::min(top, PixelOf(dialog->editorHandler, at.x, at.y).y());
    }
    const int middle = (lines[0]->rect.top + lines[0]->rect.bottom) / 2;
    EXPECT_LE(std::abs(middle - top), 3 * (lines[0]->rect.bottom - lines[0]->rect.top)) << middle << " " << top;

    dialog->OnGuidance(false);
    EXPECT_TRUE(coachLines().empty());
}

// A large picture cut short, saved under the backdrop's name: tried once,
// reported once, however many frames follow.
TEST_F(RecordedFrameTest, ACutBackdropIsDecodedOnceNotEveryFrame)
{
    QImage picture(5000, 5000, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
    {
        std::fill_n(picture.scanLine(y), picture.width(), static_cast<uchar>(y / 20));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    QFile backdrop("bg.jpg");
    ASSERT_TRUE(backdrop.open(QIODevice::WriteOnly | QIODevice::Truncate));
    backdrop.write(png.left(png.size() * 95 / 100));
    backdrop.close();

    std::vector<std::wstring> statuses;
    ClickButton(IdStartReset);
    for (int i = 0; i < 40; ++i)
    {
        Tick();
        if (statuses.empty() || statuses.back() != Status().toStdWString())
        {
            statuses.push_back(Status().toStdWString());
        }
    }
    int tries = 0;
    for (const RecordedCall& call : device->Calls())
    {
        tries += call.kind == RecordedCall::Kind::LoadTexture && call.texturePath == "bg.jpg" ? 1 : 0;
    }
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(device->TextureLoadFailures(), 1);
    EXPECT_EQ(statuses, std::vector<std::wstring>{L"**ERROR** [bg.jpg]: open for loading failed!"});
}
} // namespace
