#include "ScreenshotScript.h"

#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "ControlIds.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr std::int32_t tickMilliseconds = 25;
// Below about 7.8 no lob reaches the far side over the rock.
constexpr float lobPower = 9.0f;
} // namespace

ScreenshotScript::ScreenshotScript(CJaxoDlg& dialog, CGameWorld& world, std::int32_t& now, const QDir& output)
    : dialog(dialog), world(world), now(now), output(output)
{
}

bool ScreenshotScript::Play()
{
    if (!dialog.editorHandler.viewWindow.HasWindow() || !QTest::qWaitForWindowActive(&dialog))
    {
        return Fail("the dialog has no views or never became active");
    }
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(IdStartReset)), Qt::LeftButton);
    Tick();

    // Player 1 jumps onto the platform above, where a hit's damage text shows
    // at once, and throws away, so player 2's turn starts with its announcement.
    if (!MoveAndLoad(Qt::Key_Up, 1) || !ThrowAway())
    {
        return false;
    }
    if (!TickUntil([this] { return world.state == GameState::TurnStart && !world.playerOneTurn; }, 400))
    {
        return Fail("player 2's turn never started");
    }
    Tick(12);
    if (!Save("screenshot-turn-start.png"))
    {
        return false;
    }

    // Player 2 hits player 1 with two bananas.
    const int healthBefore = world.hero1->health;
    if (!MoveAndLoad(Qt::Key_Right, 2) || !ThrowAtOpponent("screenshot-aiming.png", "screenshot-flight.png"))
    {
        return false;
    }
    if (world.hero1->health != healthBefore - 2)
    {
        return Fail("player 2's lob missed");
    }
    // The damage text has risen a little; the next turn is being announced.
    Tick(12);
    if (!Save("screenshot-hit.png"))
    {
        return false;
    }

    // Player 1 ends the match: a shortcut to the last hit, with the opponent
    // left with just the health the bunch takes.
    if (!MoveAndLoad(Qt::Key_Left, 3))
    {
        return false;
    }
    world.hero2->health = 3;
    if (!ThrowAtOpponent(nullptr, nullptr) || world.state != GameState::GameOver)
    {
        return Fail("player 1's last lob did not end the match");
    }
    Tick(4);
    return Save("screenshot-game-over.png");
}

void ScreenshotScript::Tick(int count)
{
    for (int i = 0; i < count; ++i)
    {
        now += tickMilliseconds;
        dialog.OnTimer();
        // Lets the views show their new frames.
        QApplication::processEvents();
    }
}

bool ScreenshotScript::TickUntil(const std::function<bool()>& condition, int limit)
{
    for (int i = 0; i < limit && !condition(); ++i)
    {
        Tick();
    }
    return condition();
}

void ScreenshotScript::TapKey(int key)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    QTest::keyPress(target, static_cast<Qt::Key>(key));
    Tick();
    QTest::keyRelease(target, static_cast<Qt::Key>(key));
    Tick();
}

bool ScreenshotScript::Save(const char* name) const
{
    const QString path = output.filePath(QString::fromLatin1(name));
    if (!dialog.grab().save(path))
    {
        std::fprintf(stderr, "jaxo_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ScreenshotScript::Fail(const char* what) const
{
    std::fprintf(stderr, "jaxo_screenshots: %s\n", what);
    return false;
}

bool ScreenshotScript::MoveAndLoad(int key, int bunch)
{
    TapKey(key);
    if (!TickUntil([this] { return world.state == GameState::Aiming; }, 300))
    {
        return Fail("the movement countdown never ended");
    }
    for (int i = 0; i < bunch; ++i)
    {
        TapKey(Qt::Key_Space);
    }
    return world.banana ? true : Fail("no bunch was loaded");
}

bool ScreenshotScript::ThrowAway()
{
    HZRMFC_UIWindow& view = dialog.editorHandler.viewWindow;
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition(&world.drawHelper);
    const Vec3 away(world.playerOneTurn ? -1.0f : 1.0f, 0.0f, 0.0f);
    const QPoint at = AimPixel(hand, hand + away * 10.0f);
    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
    return TickUntil([this] { return !world.banana; }, 800) ? true : Fail("the thrown-away bunch never left");
}

bool ScreenshotScript::ThrowAtOpponent(const char* aimingShot, const char* flightShot)
{
    HZRMFC_UIWindow& view = dialog.editorHandler.viewWindow;
    const CHero& opponent = world.playerOneTurn ? *world.hero2 : *world.hero1;
    // The middle of the opponent's body.
    const Vec3 target = opponent.GetWorldPosition(&world.drawHelper) + Vec3(0.0f, 1.5f, 0.0f);
    const auto aim = [&]()
    {
        // Well away from the hand, so the power bar under the marker clears
        // the hero, yet inside the close-up.
        const Vec3 hand = world.ActiveHero()->GetHandWorldPosition(&world.drawHelper);
        const Vec3 direction = LobDirection(target);
        const HZR_BoundingBox& view = world.editorViewBox;
        float reach = 24.0f;
        if (direction.y > 0.0f)
        {
            reach = std::min(reach, (view.max.y - 2.0f - hand.y) / direction.y);
        }
        return AimPixel(hand, hand + direction * reach);
    };

    // Held while the power rises, the marker following the lob for each power.
    QTest::mousePress(&view, Qt::LeftButton, {}, aim());
    for (int i = 0; i < 400 && !(world.power >= lobPower && world.powerRising); ++i)
    {
        Tick();
        QTest::mouseMove(&view, aim());
    }
    if (world.power < lobPower)
    {
        return Fail("the power never rose high enough for a lob");
    }
    Tick();
    if (aimingShot && !Save(aimingShot))
    {
        return false;
    }
    const QPoint release = aim();
    QTest::mouseMove(&view, release);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, release);

    if (!TickUntil([this] { return world.state == GameState::Flying; }, 200))
    {
        return Fail("the bunch never left the hand");
    }
    Tick(20);
    if (flightShot && !Save(flightShot))
    {
        return false;
    }
    return TickUntil([this] { return !world.banana; }, 800) ? true : Fail("the bunch never came down");
}

QPoint ScreenshotScript::AimPixel(const Vec3& hand, const Vec3& towards) const
{
    const CEditorHandler& editor = dialog.editorHandler;
    const double wanted = std::atan2(towards.y - hand.y, towards.x - hand.x);
    int dx = 0;
    int dy = 0;
    editor.WorldToDevice(towards.x, towards.y, dx, dy);
    QPoint best;
    editor.FlipVertical(dx, dy, best.rx(), best.ry());
    // A pixel is a sizeable angle this close to the hand: take the
    // neighbour whose world point lies nearest the wanted direction.
    double bestError = 10.0;
    const QPoint centre = best;
    for (int y = centre.y() - 3; y <= centre.y() + 3; ++y)
    {
        for (int x = centre.x() - 3; x <= centre.x() + 3; ++x)
        {
            int fx = 0;
            int fy = 0;
            float wx = 0.0f;
            float wy = 0.0f;
            editor.FlipVertical(x, y, fx, fy);
            editor.DeviceToWorld(fx, fy, wx, wy);
            const double error = std::fabs(std::atan2(wy - hand.y, wx - hand.x) - wanted);
            if (error < bestError)
            {
                bestError = error;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

Vec3 ScreenshotScript::LobDirection(const Vec3& target) const
{
    // The steep root of the ballistic equation from the loaded bunch to the
    // target at the current power; a bunch falls at 20 units/s².
    const Vec3 from = world.banana->circle->GetCenter();
    const double g = 20.0;
    const double v = world.power * 9.0;
    const double range = std::max(1.0, static_cast<double>(std::fabs(target.x - from.x)));
    const double rise = target.y - from.y;
    const double root =
        std::sqrt(std::max(0.0, v * v * v * v - g * (g * range * range + 2.0 * rise * v * v)));
    const double angle = std::atan((v * v + root) / (g * range));
    const double side = target.x > from.x ? 1.0 : -1.0;
    return Vec3(static_cast<float>(side * std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f);
}
