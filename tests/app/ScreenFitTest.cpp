// Run once per screen size and scale factor, each on a virtual screen of its
// own (see CMakeLists.txt): the dialog as it opens there, at the desktop
// fonts players use, and the views at large sizes and full screen.
#include "CDialogLayout.h"
#include "CHero.h"
#include "CWindowPlacement.h"
#include "DialogFixture.h"
#include "HZRMFC_UIWindow.h"
#include "HZR_PrimitiveCircle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace
{
// What a control shows: a caption or value its text, anything else its rectangle.
QRect Shown(const QWidget* control)
{
    const auto* label = qobject_cast<const QLabel*>(control);
    if (!label)
    {
        return control->geometry();
    }
    const QRect inner = label->contentsRect().translated(label->pos());
    const QFontMetrics metrics = label->fontMetrics();
    const int height = metrics.ascent() + metrics.descent();
    return QRect(inner.left(), inner.top() + (inner.height() - height) / 2,
                 metrics.horizontalAdvance(label->text().trimmed()), height);
}

QString Name(const QWidget* control)
{
    const auto* label = qobject_cast<const QLabel*>(control);
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    const QString text = label ? label->text() : button ? button->text() : QString();
    return QString::fromLatin1(control->metaObject()->className()) + " '" + text + "'";
}

QSize DevicePixels(const QWidget& widget)
{
    const double ratio = widget.devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(widget.width() * ratio)),
                 static_cast<int>(std::lround(widget.height() * ratio)));
}

// Each view keeps its world rectangle's aspect within a pixel and is drawn
// in the screen's own pixels.
void ExpectViewsSharp(CJaxoDlg& dialog, const CGameWorld& world)
{
    const std::pair<CAppHandlerBase*, HZR_BoundingBox> views[] = {
        {&dialog.editorHandler, world.editorViewBox}, {&dialog.worldHandler, world.worldViewBox}};
    for (const auto& [handler, box] : views)
    {
        const QWidget& view = handler->viewWindow;
        EXPECT_LE(std::abs(view.width() * box.Height() / box.Width() - view.height()), 1.0)
            << view.width() << "x" << view.height();
        EXPECT_EQ(handler->GrabFrame().size(), DevicePixels(view));
    }
}

class ScreenFitTest : public DialogFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        desktopFont = QApplication::font();
        QFont font = desktopFont;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
        DialogFixture::SetUp();
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        QApplication::setFont(desktopFont);
    }

    // Everything shows whole, on the screen, and nothing covers anything else.
    void ExpectAllShown()
    {
        const QScreen* screen = dialog->screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->availableGeometry().contains(dialog->frameGeometry()))
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        // Room is left for a window manager's frame.
        const QSize room = CWindowPlacement::Room(*dialog);
        EXPECT_LE(dialog->width(), room.width());
        EXPECT_LE(dialog->height(), room.height());

        std::vector<QWidget*> shown;
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        {
            if (!child->isVisible())
            {
                continue;
            }
            SCOPED_TRACE(Name(child).toStdString());
            EXPECT_TRUE(dialog->rect().contains(child->geometry()));
            if (auto* label = qobject_cast<QLabel*>(child))
            {
                const QRect inner = label->contentsRect().translated(label->pos());
                EXPECT_TRUE(inner.contains(Shown(label)))
                    << inner.x() << "," << inner.y() << " " << inner.width() << "x" << inner.height()
                    << " holds " << Shown(label).width() << "x" << Shown(label).height();
            }
            if (auto* button = qobject_cast<QPushButton*>(child))
            {
                // The text with half a line's room on each side (the style's
                // wish for wide buttons aside), in a whole frame.
                const QFontMetrics metrics = button->fontMetrics();
                EXPECT_LE(metrics.horizontalAdvance(button->text()) + metrics.height(), button->width());
                EXPECT_LE(button->minimumSizeHint().height(), button->height());
            }
            else if (qobject_cast<QAbstractButton*>(child))
            {
                EXPECT_LE(child->sizeHint().width(), child->width());
                EXPECT_LE(child->fontMetrics().height(), child->height());
            }
            if (!qobject_cast<QGroupBox*>(child))
            {
                shown.push_back(child);
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
        {
            for (std::size_t j = i + 1; j < shown.size(); ++j)
            {
                EXPECT_FALSE(Shown(shown[i]).intersects(Shown(shown[j])))
                    << Name(shown[i]).toStdString() << " and " << Name(shown[j]).toStdString();
            }
        }
        EXPECT_GE(dialog->worldHandler.viewWindow.height(), 60);
        EXPECT_GE(dialog->editorHandler.viewWindow.width(), 150);
        ExpectViewsSharp(*dialog, *world);
    }

    QFont desktopFont;
};

// Between matches and in a paused match (other button texts).
TEST_P(ScreenFitTest, EveryControlAndBothViewsShowWhole)
{
    Tick();
    {
        SCOPED_TRACE("between matches");
        ExpectAllShown();
    }
    ClickButton(IdStartReset);
    ClickButton(IdPause);
    Tick();
    ASSERT_EQ(Text(IdPause), "UnPause");
    SCOPED_TRACE("paused");
    ExpectAllShown();
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, ScreenFitTest, testing::Values(8, 9, 10, 11, 12),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::to_string(info.param) + "pt"; });

class LargeWindowTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // A flat disc, wholly in the level view, whose extent is easy to find
        // in a frame. Octagonal, so its box is square when the aspect is kept.
        const HZR_Color magenta = HZR_Color::FromRGBA(255, 0, 255, 255);
        world->rock->SetTextured(false);
        world->rock->SetFillColor(magenta);
        world->rock->SetShadeColor(magenta);
        world->rock->SetCenter(world->worldViewBox.GetCenter().x, world->worldViewBox.GetCenter().y, 0.0f);
        dialog->worldHandler.drawHelper.SetDetailLevel(0);
        dialog->editorHandler.drawHelper.SetDetailLevel(0);
    }

    // Each view is as large as its area allows: it reaches the window's
    // margin along one axis (its letterbox bars, if any, lie along the other).
    void ExpectViewsFillTheirAreas()
    {
        const CDialogLayout layout(dialog->font());
        // The table's gaps: the level view's left and bottom, the close-up's left and top.
        const QRect worldGap = layout.ToPixels(2, 3, 0, 0);
        const QRect editorGap = layout.ToPixels(3, 5, 0, 0);
        const QRect world = dialog->worldHandler.viewWindow.geometry();
        const QRect editor = dialog->editorHandler.viewWindow.geometry();
        EXPECT_TRUE(world.left() <= worldGap.x() + 1 ||
                    dialog->height() - 1 - world.bottom() <= worldGap.y() + 1)
            << world.x() << "," << world.y() << " " << world.width() << "x" << world.height();
        EXPECT_TRUE(editor.left() <= editorGap.x() + 1 || editor.top() <= editorGap.y() + 1)
            << editor.x() << "," << editor.y() << " " << editor.width() << "x" << editor.height();
    }

    // The disc's box in the level view's frame is square within a pixel and
    // as wide as the mapping makes its diameter.
    void ExpectRockRound()
    {
        const QImage frame = dialog->worldHandler.GrabFrame().convertToFormat(QImage::Format_RGB32);
        QRect box;
        for (int y = 0; y < frame.height(); ++y)
        {
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
            {
                if (qRed(row[x]) > 200 && qGreen(row[x]) < 60 && qBlue(row[x]) > 200)
                {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_FALSE(box.isEmpty());
        EXPECT_LE(std::abs(box.width() - box.height()), 1) << box.width() << "x" << box.height();
        const double diameter = 2.0 * world->rock->GetRadius() * frame.width() / world->worldViewBox.Width();
        EXPECT_NEAR(box.width(), diameter, 2.0);
    }

    // A press on the hero in the close-up puts the aim marker under the
    // cursor, in the world and in the drawn frame.
    void ExpectAimUnderTheCursor()
    {
        StartAiming();
        HZRMFC_UIWindow& view = dialog->editorHandler.viewWindow;
        const Vec3 hand = world->hero1->GetHandWorldPosition();
        const QPoint at = PixelOf(dialog->editorHandler, hand.x, hand.y);
        ASSERT_TRUE(view.rect().contains(at)) << at.x() << "," << at.y();
        QTest::mousePress(&view, Qt::LeftButton, {}, at);
        ASSERT_TRUE(world->aimMarker.IsVisible());
        const Vec3 marker = world->aimMarker.GetCenter();
        const QPoint drawnAt = PixelOf(dialog->editorHandler, marker.x, marker.y);
        EXPECT_LE(std::abs(drawnAt.x() - at.x()), 1) << drawnAt.x() << " " << at.x();
        EXPECT_LE(std::abs(drawnAt.y() - at.y()), 1) << drawnAt.y() << " " << at.y();
        Tick();
        const double ratio = view.devicePixelRatioF();
        const QColor colour = dialog->editorHandler.GrabFrame().pixelColor(static_cast<int>(at.x() * ratio),
                                                                           static_cast<int>(at.y() * ratio));
        EXPECT_GT(colour.red(), 2 * colour.green()) << colour.name().toStdString();
        EXPECT_GT(colour.red(), 2 * colour.blue()) << colour.name().toStdString();
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
        ClickButton(IdStartReset);
        Tick();
    }

    // Full screen: the close-up right above the level's view, one width,
    // each at its aspect, together reaching two opposite edges of the
    // screen (up to the few pixels that keep the aspects exact), and
    // nothing of the dialog's other controls in sight.
    void ExpectFullScreenViews()
    {
        const QRect editor = dialog->editorHandler.viewWindow.geometry();
        const QRect world = dialog->worldHandler.viewWindow.geometry();
        const QRect screen = dialog->rect();
        EXPECT_EQ(editor.bottom() + 1, world.top());
        EXPECT_EQ(editor.width(), world.width());
        EXPECT_NEAR(
            editor.height(),
            editor.width() / (this->world->editorViewBox.Width() / this->world->editorViewBox.Height()), 1.0);
        EXPECT_NEAR(world.height(),
                    world.width() / (this->world->worldViewBox.Width() / this->world->worldViewBox.Height()),
                    1.0);
        EXPECT_TRUE(screen.contains(editor.united(world)));
        const bool tall = editor.top() <= 8 && screen.bottom() - world.bottom() <= 8;
        const bool wide = editor.left() <= 8 && screen.right() - editor.right() <= 8;
        EXPECT_TRUE(tall || wide) << editor.x() << "," << editor.y() << " " << editor.width() << "x"
                                  << editor.height() + world.height();
        for (int id : {IdStartReset, IdPause, IdExit, IdStatus})
        {
            const QWidget* control = dialog->GetControl(id);
            EXPECT_NE(dialog->childAt(control->geometry().center()), control) << id;
        }
    }

    void ExpectAllAtThisSize(bool fullScreen = false)
    {
        Tick();
        if (fullScreen)
        {
            ExpectFullScreenViews();
        }
        else
        {
            ExpectViewsFillTheirAreas();
        }
        ExpectViewsSharp(*dialog, *world);
        ExpectRockRound();
        ExpectAimUnderTheCursor();
    }
};

TEST_F(LargeWindowTest, At1920x1080AndFullScreenTheViewsFillTheirAreasAndMapExactly)
{
    const QRect screen = dialog->screen()->geometry();
    const QSize large(1920, 1080);
    if (dialog->screen()->availableGeometry().size().expandedTo(large) ==
        dialog->screen()->availableGeometry().size())
    {
        SCOPED_TRACE("1920x1080");
        dialog->resize(large);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->size() == large; }, 2000));
        ExpectAllAtThisSize();
    }
    QTest::keyClick(dialog.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() == screen; }, 3000));
    SCOPED_TRACE("full screen");
    ExpectAllAtThisSize(true);

    // Back in the window, the dialog's own layout.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->geometry() != screen; }, 3000));
    EXPECT_EQ(dialog->childAt(dialog->GetControl(IdStartReset)->geometry().center()),
              dialog->GetControl(IdStartReset));
}
} // namespace
