#pragma once

#include "Vec3.h"

#include <QDir>
#include <QPoint>

#include <cstdint>
#include <functional>

class CGameWorld;
class CJaxoDlg;

// Plays one scripted match in the real dialog through real key and mouse
// events, one tick at a time on a stepped clock, and saves the whole dialog
// at the turn start, while aiming, in flight, at a hit and at the end.
class ScreenshotScript
{
public:
    // `now` is the clock the world's timer reads; each tick moves it 25 ms.
    ScreenshotScript(CJaxoDlg& dialog, CGameWorld& world, std::int32_t& now, const QDir& output);

    // False, with the reason on stderr, when the match did not go as scripted.
    bool Play();

private:
    void Tick(int count = 1);
    bool TickUntil(const std::function<bool()>& condition, int limit);
    void TapKey(int key);
    bool Save(const char* name) const;
    bool Fail(const char* what) const;

    // One arrow key tap, then the countdown to Aiming, then the bunch loaded.
    bool MoveAndLoad(int key, int bunch);
    // Flat towards the hero's own edge: the bunch leaves the world.
    bool ThrowAway();
    // A lob onto the opponent, held until the power is high; the shots are
    // taken while aiming and in flight when their names are given.
    bool ThrowAtOpponent(const char* aimingShot, const char* flightShot);
    // The editor-view pixel whose direction from the hand is nearest to the
    // direction to the world point.
    QPoint AimPixel(const Vec3& hand, const Vec3& towards) const;
    // Where to aim so the loaded bunch comes down steeply on the target.
    Vec3 LobDirection(const Vec3& target) const;

    CJaxoDlg& dialog;
    CGameWorld& world;
    std::int32_t& now;
    QDir output;
};
