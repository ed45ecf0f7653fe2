#pragma once

#include "CScriptedPlayer.h"
#include "MatchRecord.h"

#include <QDir>

#include <cstdint>
#include <functional>

class CGameWorld;
class CJaxoDlg;

// Saves the network mode's Host/Join dialog over the window, then plays one
// scripted match in the real dialog, the scripted player giving the input,
// one tick at a time on a stepped clock, and saves the whole dialog at the
// turn start, while aiming, in flight, at a hit, aiming full screen and at
// the end. Then a generated level with changing wind while aiming, and the
// replay list over a folder of its own holding these two matches and a
// damaged file.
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
    bool Save(const char* name) const;
    // The window with the network mode chosen and its dialog open over it.
    bool SaveNetworkChoice();
    // A Random level with changing wind, a bunch loaded.
    bool SaveRandomLevel();
    // The list over a temporary folder with the matches played here.
    bool SaveReplayList(MatchRecord classic);
    bool Fail(const char* what) const;
    // A lob onto the opponent with a bunch of that size; the shots are taken
    // while aiming and in flight when their names are given. Before the
    // throw, `beforeThrow` runs once the bunch is loaded.
    bool ThrowAtOpponent(int bunch, const char* aimingShot, const char* flightShot,
                         const std::function<void()>& beforeThrow = {});
    // Player 2 throws a banana out of the world; true once player 1's turn starts again.
    bool ThrowAway();

    CJaxoDlg& dialog;
    CGameWorld& world;
    std::int32_t& now;
    QDir output;
    CScriptedPlayer player;
};
