/*
 * Draws the same moments of a match with OpenGL and with the raster device and fails when the
 * pictures differ by more than a small tolerance. The test drives the dialog from title to flight
 * and calls ExpectAgreement at each stage, which swaps the device, grabs both views and hands the
 * image pairs to Compare. No tick runs between the two drawings, so both devices show the same
 * world state. The chosen renderer lives in the shared graphics system and outlasts a test, so
 * TearDown sets it back.
 */
#include "DialogFixture.h"
#include "FingerprintingDevice.h"
#include "HZRD3D_GraphicsSystem.h"
#include "RasterDevice.h"
#include "WindowRef.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace
{
struct Difference
{
    double meanPerChannel = 0.0; // in 1/255 steps
    double farPixels = 0.0;      // share of pixels off by more than 24 in a channel
};

// Both images must have the same size, since b is read at a's coordinates; the caller asserts it
// first. For pixels (10, 20, 30) and (13, 20, 60) the sum grows by 33 and the pixel counts as far,
// because its largest gap, 30, is over 24.
Difference Compare(const QImage& a, const QImage& b)
{
    std::int64_t sum = 0;
    std::int64_t far = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int dr = std::abs(qRed(p) - qRed(q));
            const int dg = std::abs(qGreen(p) - qGreen(q));
            const int db = std::abs(qBlue(p) - qBlue(q));
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 24 ? 1 : 0;
        }
    }
    const double pixels = double(a.width()) * a.height();
    return {double(sum) / (3.0 * pixels), double(far) / pixels};
}

class RendererAgreementTest : public DialogFixture
{
protected:
    void TearDown() override
    {
        DialogFixture::TearDown();
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        HZRD3D_GraphicsSystem::GetInstance().SetRenderer(Renderer::OpenGl);
    }

    // Both views of this moment drawn by the OpenGL device, then by the
    // raster device, and compared.
    void ExpectAgreement(const char* moment)
    {
        HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
        std::vector<QImage> frames[2];
        const Renderer kinds[2] = {Renderer::OpenGl, Renderer::Raster};
        for (int k = 0; k < 2; ++k)
        {
            graphics.ReleaseContext();
            graphics.SetRenderer(kinds[k]);
            ASSERT_TRUE(graphics.CreateGraphicsContext(WindowRef(dialog.get())));
            const auto* front = dynamic_cast<FingerprintingDevice*>(graphics.GetDevice());
            // With OpenGL asked for, a raster device inside the wrapper means that raster pictures
            // would be compared with raster pictures, so the check is skipped.
            if (k == 0 && front && dynamic_cast<RasterDevice*>(&front->Inner()))
            {
                GTEST_SKIP() << "no OpenGL on this display";
            }
            for (CAppHandlerBase* view : {static_cast<CAppHandlerBase*>(&dialog->worldHandler),
                                          static_cast<CAppHandlerBase*>(&dialog->editorHandler)})
            {
                ASSERT_TRUE(view->AttachToWindow(WindowRef(&view->viewWindow)));
                view->DrawView();
                frames[k].push_back(view->GrabFrame());
            }
        }
        for (std::size_t v = 0; v < frames[0].size(); ++v)
        {
            ASSERT_EQ(frames[0][v].size(), frames[1][v].size());
            const Difference d = Compare(frames[0][v], frames[1][v]);
            EXPECT_LE(d.meanPerChannel, 3.0) << moment << ", view " << v;
            EXPECT_LE(d.farPixels, 0.01) << moment << ", view " << v;
            // HasFailure covers the whole test so far, so after one failure later pairs are saved
            // too, even if they agree.
            if (HasFailure())
            {
                frames[0][v].save(QStringLiteral("agreement-%1-%2-gl.png").arg(moment).arg(v));
                frames[1][v].save(QStringLiteral("agreement-%1-%2-raster.png").arg(moment).arg(v));
            }
        }
    }
};

TEST_F(RendererAgreementTest, RasterAndOpenGlDrawTheSameMatch)
{
    Tick();
    ExpectAgreement("title");

    ClickButton(IdStartReset);
    Tick(3);
    ExpectAgreement("turn-start");

    world->state = GameState::Aiming;
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    CEditorHandler& editor = dialog->editorHandler;
    const Vec3 hand = world->hero1->GetHandWorldPosition();
    const QPoint aim = PixelOf(editor, hand.x + 60.0f, hand.y + 40.0f);
    // The button stays down through the ticks and the drawing; its release below makes the throw.
    editor.OnMouseButton(true, MouseFlagLeft, aim.x(), aim.y());
    Tick(12);
    ASSERT_TRUE(world->aimMarker.IsVisible());
    ExpectAgreement("aiming");

    editor.OnMouseButton(false, MouseFlagLeft, aim.x(), aim.y());
    ASSERT_TRUE(TickUntil([&] { return world->state == GameState::Flying; }, 200));
    Tick(8);
    ExpectAgreement("flight");
}
} // namespace
