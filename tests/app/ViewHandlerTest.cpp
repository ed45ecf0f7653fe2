/*
 * Drives the dialog's world and editor views with the mouse and checks the effect on the world's
 * close-up box, aim marker, throw and status line. Input arrives either as Qt events on a view's
 * window or as direct calls to its handler, which take window pixels with y counted downwards.
 * Both views share one world, and its game state decides whether a mouse call has an effect: the
 * world view answers at turn start, the editor view while aiming. Tests that expect an effect
 * therefore first reach that state through ClickButton(IdStartReset) or StartAiming(), then read
 * the world's fields and Status().
 */
#include "DialogFixture.h"
#include "RecordingSoundSystem.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <string>

namespace
{
using ViewHandlerTest = DialogFixture;

// Counts the recorded calls whose last characters are exactly the ending; an empty ending would
// match every call.
int CountCallsEndingIn(const RecordingSoundSystem& sound, const std::string& ending)
{
    const auto& calls = sound.Calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&ending](const std::string& call)
                                          {
                                              // The size test must come first: for a call shorter
                                              // than the ending the subtraction would wrap round
                                              // to a huge position, and compare would throw
                                              // std::out_of_range.
                                              return call.size() >= ending.size() &&
                                                     call.compare(call.size() - ending.size(), ending.size(),
                                                                  ending) == 0;
                                          }));
}

// One world-view pixel, in world units, as a tolerance.
float PixelWidth(const CWorldHandler& view)
{
    int width = 0;
    int height = 0;
    view.GetClientSize(width, height);
    return view.GetWorldBounds().Width() / static_cast<float>(width);
}

// A left click centres the close-up on the clicked point, and a right drag scales it about its
// centre.
TEST_F(ViewHandlerTest, WorldViewMovesAndZoomsTheCloseUpAtTurnStart)
{
    ClickButton(IdStartReset);
    Tick();
    EXPECT_TRUE(world->highlightViewBox);
    CWorldHandler& handler = dialog->worldHandler;
    HZRMFC_UIWindow& view = handler.viewWindow;
    const float tolerance = PixelWidth(handler);

    // The box is 66 by 40, so centred on (50, 10) it starts at 50 - 33 = 17 and 10 - 20 = -10. The
    // click falls on a whole pixel, hence the tolerance of one pixel on the position but not on
    // the size.
    QTest::mouseClick(&view, Qt::LeftButton, {}, PixelOf(handler, 50.0f, 10.0f));
    const HZR_BoundingBox moved = world->editorViewBox;
    EXPECT_NEAR(moved.min.x, 17.0f, tolerance);
    EXPECT_NEAR(moved.min.y, -10.0f, tolerance);
    EXPECT_FLOAT_EQ(moved.Width(), 66.0f);
    EXPECT_FLOAT_EQ(moved.Height(), 40.0f);
    EXPECT_TRUE(Status().startsWith("World: Left Mouse down at("));
    Tick();
    EXPECT_TRUE(world->highlightViewBox);

    // Read back from the box rather than taken as (50, 10), because the click placed it only to
    // within a pixel.
    const Vec3 centre = world->editorViewBox.GetCenter();
    const QPoint anchor = PixelOf(handler, centre.x, centre.y);
    QTest::mousePress(&view, Qt::RightButton, {}, anchor);
    EXPECT_TRUE(Status().startsWith("World: Right Mouse down at("));
    // Fifty pixels change the scale by one, so 25 to the right give 1.50, and 66 by 40 becomes 99
    // by 60.
    QTest::mouseMove(&view, anchor + QPoint(25, 0));
    EXPECT_TRUE(Status().endsWith("Scale: 1.50")) << Status().toStdString();
    EXPECT_FLOAT_EQ(world->editorViewBox.Width(), 99.0f);
    EXPECT_FLOAT_EQ(world->editorViewBox.Height(), 60.0f);
    EXPECT_NEAR(world->editorViewBox.GetCenter().x, centre.x, 1e-3f);
    // Past 50 pixels to the right the scale stays at 2.00, and far to the left it stays at 0.10.
    QTest::mouseMove(&view, anchor + QPoint(100, 0));
    EXPECT_TRUE(Status().endsWith("Scale: 2.00"));
    QTest::mouseMove(&view, anchor - QPoint(100, 0));
    EXPECT_TRUE(Status().endsWith("Scale: 0.10"));
    QTest::mouseRelease(&view, Qt::RightButton, {}, anchor - QPoint(100, 0));
    // The scale applies to the size at the press, not to that of the previous move: 66 x 0.1 =
    // 6.6. Had the three moves multiplied up, the width would be 66 x 1.5 x 2 x 0.1 = 19.8.
    EXPECT_NEAR(world->editorViewBox.Width(), 6.6f, 1e-4f);
}

// Under a decimal-comma locale, the C library's and Qt's, the numbers the
// game writes keep their point.
TEST_F(ViewHandlerTest, NumbersKeepTheirPointUnderADecimalCommaLocale)
{
    // Copied into a string, since a later setlocale call may overwrite what the returned pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const QLocale previousQt;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup.sh makes this locale";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    wchar_t comma[16];
    // Proves that the comma locale is really in force; without this the checks below could pass
    // under a locale that writes a point anyway.
    std::swprintf(comma, 16, L"%.2f", 1.5);
    EXPECT_EQ(std::wstring(comma), L"1,50");

    ClickButton(IdStartReset);
    Tick();
    CWorldHandler& handler = dialog->worldHandler;
    const Vec3 centre = world->editorViewBox.GetCenter();
    const QPoint anchor = PixelOf(handler, centre.x, centre.y);
    QTest::mousePress(&handler.viewWindow, Qt::RightButton, {}, anchor);
    QTest::mouseMove(&handler.viewWindow, anchor + QPoint(25, 0));
    QTest::mouseRelease(&handler.viewWindow, Qt::RightButton, {}, anchor + QPoint(25, 0));
    EXPECT_TRUE(Status().endsWith(" Scale: 1.50")) << Status().toStdString();
    Tick();
    // The tick before this loop lets the dialog write its fields while the comma locale is set.
    for (int id : {IdHealthOne, IdHealthTwo, IdBananasOne, IdBananasTwo, IdWind})
    {
        EXPECT_FALSE(Text(id).contains(',')) << id;
    }
    EXPECT_EQ(Text(IdWind), "5.00");

    // Both locales are global to the process, so they are put back for the tests that run after
    // this one.
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(previousQt);
}

// Repeated drags stop at the smallest close-up and at the level's height,
// keeping the aspect; drawing in between must stay well defined.
TEST_F(ViewHandlerTest, RepeatedZoomsStopAtTheLimits)
{
    ClickButton(IdStartReset);
    Tick();
    CWorldHandler& handler = dialog->worldHandler;
    // Each round presses anew, so the scale starts from the size the last round left and the
    // rounds multiply up, unlike several moves within one press. The state is checked because the
    // world view ignores the mouse outside turn start.
    const auto drag = [&](int distance)
    {
        for (int i = 0; i < 8; ++i)
        {
            handler.OnMouseButton(true, MouseFlagRight, 100, 30);
            handler.OnMouseMove(MouseFlagRight, 100 + distance, 30);
            Tick();
            ASSERT_EQ(world->state, GameState::TurnStart);
        }
    };
    drag(-100);
    EXPECT_NEAR(world->editorViewBox.Width(), CWorldHandler::smallestCloseUpWidth, 1e-4f);
    EXPECT_NEAR(world->editorViewBox.Height(), CWorldHandler::smallestCloseUpHeight, 1e-4f);
    // The status gives the scale that took effect, not the one asked for: at the smallest size a
    // drag that asks for 0.10 changes nothing and reads 1.00.
    EXPECT_TRUE(Status().endsWith("Scale: 1.00")) << Status().toStdString();
    drag(100);
    // The width follows from the height limit and the aspect of 66 to 40: a box 132 wide is 80
    // high.
    EXPECT_NEAR(world->editorViewBox.Width(), 132.0f, 1e-3f);
    EXPECT_NEAR(world->editorViewBox.Height(), world->worldViewBox.Height(), 1e-3f);
}

// The scale is 1 + (x - dragStart.x) / 50, held between 0.1 and 2. From a start at 100, x = 75
// gives 1 - 25 / 50 = 0.5, while x = 0 would give -1 and is held at 0.1.
TEST_F(ViewHandlerTest, ZoomScaleCountsOnlyTheHorizontalDistance)
{
    CWorldHandler& handler = dialog->worldHandler;
    handler.dragStart = Vec3(100.0f, 40.0f, 0.0f);
    const struct
    {
        int dx;
        float scale;
    } cases[] = {{100, 1.0f}, {125, 1.5f}, {150, 2.0f}, {400, 2.0f}, {55, 0.1f}, {0, 0.1f}, {75, 0.5f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(handler.ZoomScale(c.dx), c.scale) << c.dx;
    }
}

// With no press there is no size saved by one, so the drag has to scale the 66 by 40 the close-up
// starts with.
TEST_F(ViewHandlerTest, RightDragBeforeAnyPressZoomsFromTheStartSize)
{
    ClickButton(IdStartReset);
    CWorldHandler& handler = dialog->worldHandler;
    // dragStart is (0, 0): 25 device pixels right of it is 1.5.
    int x = 0;
    int y = 0;
    // OnMouseMove takes window pixels and flips y itself, so the device point is flipped
    // beforehand to come out as (25, 10) again.
    handler.FlipVertical(25, 10, x, y);
    handler.OnMouseMove(MouseFlagRight, x, y);
    EXPECT_FLOAT_EQ(world->editorViewBox.Width(), 99.0f);
    EXPECT_FLOAT_EQ(world->editorViewBox.Height(), 60.0f);
}

TEST_F(ViewHandlerTest, MouseOutsideItsStateChangesNothing)
{
    ClickButton(IdStartReset);
    world->state = GameState::Moving;
    Tick();
    // Taken after the tick, so that a change made by the tick itself is not put down to the mouse
    // calls below.
    const HZR_BoundingBox before = world->editorViewBox;
    const QString status = Status();
    for (GameState state : {GameState::Moving, GameState::Aiming, GameState::Flying})
    {
        world->state = state;
        dialog->worldHandler.OnMouseButton(true, MouseFlagLeft, 30, 30);
        dialog->worldHandler.OnMouseButton(true, MouseFlagRight, 30, 30);
        dialog->worldHandler.OnMouseMove(MouseFlagLeft, 60, 30);
        dialog->worldHandler.OnMouseMove(MouseFlagRight, 60, 30);
    }
    EXPECT_EQ(world->editorViewBox.min, before.min);
    EXPECT_EQ(world->editorViewBox.max, before.max);
    EXPECT_EQ(Status(), status);

    // The editor view is tried in Moving, since in Aiming a press rightly shows the marker.
    world->state = GameState::Moving;
    dialog->editorHandler.OnMouseButton(true, MouseFlagLeft, 30, 30);
    EXPECT_FALSE(world->aimMarker.IsVisible());
    EXPECT_EQ(Status(), status);
}

// Space is never pressed here, so no bunch is loaded: the press still shows the aim marker, but
// the release just hides it, with no throw, velocity or sound.
TEST_F(ViewHandlerTest, EditorReleaseWithoutABunchThrowsNothing)
{
    StartAiming();
    sound->ClearCalls();
    CEditorHandler& handler = dialog->editorHandler;
    handler.OnMouseButton(true, MouseFlagLeft, 40, 40);
    EXPECT_TRUE(world->aimMarker.IsVisible());
    handler.OnMouseButton(false, MouseFlagLeft, 40, 40);
    EXPECT_FALSE(world->aimMarker.IsVisible());
    EXPECT_FALSE(world->throwing);
    EXPECT_EQ(world->launchVelocity, Vec3());
    EXPECT_TRUE(sound->Calls().empty());
}

TEST_F(ViewHandlerTest, ReleasesDuringTheSwingAreIgnored)
{
    StartAiming();
    // Pressing Space loads the bunch that the release below needs in order to throw.
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    // Drops the calls recorded so far, so that the count below covers the throw alone.
    sound->ClearCalls();
    CEditorHandler& handler = dialog->editorHandler;
    const Vec3 hand = world->hero1->GetHandWorldPosition();
    const QPoint up = PixelOf(handler, hand.x, hand.y + 10.0f);

    handler.OnMouseButton(false, MouseFlagLeft, up.x(), up.y());
    EXPECT_TRUE(world->throwing);
    const Vec3 launched = world->launchVelocity;
    // A double click: one throw, one sound.
    const QPoint aside = PixelOf(handler, hand.x + 10.0f, hand.y);
    // Aimed to the side on purpose: if this second release were taken, the launch velocity would
    // turn from upwards to sideways and differ from the saved one.
    handler.OnMouseButton(true, MouseFlagLeft, aside.x(), aside.y());
    handler.OnMouseButton(false, MouseFlagLeft, aside.x(), aside.y());
    EXPECT_TRUE(world->throwing);
    EXPECT_EQ(world->launchVelocity, launched);
    // The space before the name keeps out a file whose longer name merely ends in manic.wav.
    EXPECT_EQ(CountCallsEndingIn(*sound, " manic.wav"), 1);
    // Straight up, at power x 9.
    EXPECT_NEAR(world->launchVelocity.x, 0.0f, 0.5f * world->power);
    EXPECT_GT(world->launchVelocity.y, 0.0f);
    EXPECT_LE(world->launchVelocity.Length(), world->power * 9.0f + 1e-3f);
}

// The editor view's press is the odd one out: it shows y as it was passed in, with a comma. Its
// drag and all the world view's messages show y counted from the bottom, height - y, without a
// comma.
TEST_F(ViewHandlerTest, StatusShowsWindowPixelsOnPressAndDevicePixelsOnDrag)
{
    StartAiming();
    CEditorHandler& handler = dialog->editorHandler;
    int width = 0;
    int height = 0;
    handler.GetClientSize(width, height);
    handler.OnMouseButton(true, MouseFlagLeft, 12, 30);
    EXPECT_EQ(Status(), "Editor: Left Mouse down at(12, 30)");
    handler.OnMouseMove(MouseFlagLeft, 12, 30);
    EXPECT_EQ(Status(), QString("Editor: Left Mouse drag to(12 %1)").arg(height - 30));

    // The first click ends the match in progress and the second starts a new one, which puts the
    // game at turn start, where the world view takes the mouse.
    ClickButton(IdStartReset);
    ClickButton(IdStartReset);
    dialog->worldHandler.GetClientSize(width, height);
    dialog->worldHandler.OnMouseButton(true, MouseFlagRight, 12, 30);
    EXPECT_EQ(Status(), QString("World: Right Mouse down at(12 %1)").arg(height - 30));
    // From x = 12 to 37 is 25 pixels, hence 1.50; the one-pixel change in y shows in the position
    // but not in the scale.
    dialog->worldHandler.OnMouseMove(MouseFlagRight, 37, 31);
    EXPECT_EQ(Status(), QString("World: Right Mouse drag to(37 %1) Scale: 1.50").arg(height - 31));
    dialog->worldHandler.OnMouseButton(true, MouseFlagLeft, 14, 32);
    EXPECT_EQ(Status(), QString("World: Left Mouse down at(14 %1)").arg(height - 32));
    dialog->worldHandler.OnMouseMove(MouseFlagLeft, 12, 30);
    EXPECT_EQ(Status(), QString("World: Left Mouse drag to(12 %1)").arg(height - 30));
}

// A repaint of the window shows what was drawn before but draws nothing itself, so GrabFrame()
// stays null until the first tick; after it, each frame has its window's size.
TEST_F(ViewHandlerTest, ViewsDrawFromTheTickOnly)
{
    EXPECT_TRUE(dialog->editorHandler.GrabFrame().isNull());
    dialog->editorHandler.viewWindow.repaint();
    EXPECT_TRUE(dialog->editorHandler.GrabFrame().isNull());
    Tick();
    const QImage editor = dialog->editorHandler.GrabFrame();
    const QImage world = dialog->worldHandler.GrabFrame();
    ASSERT_FALSE(editor.isNull());
    ASSERT_FALSE(world.isNull());
    EXPECT_EQ(editor.size(), dialog->editorHandler.viewWindow.size());
    EXPECT_EQ(world.size(), dialog->worldHandler.viewWindow.size());
}
} // namespace
