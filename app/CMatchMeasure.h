#pragma once

#include "CScriptedPlayer.h"
#include "CTickObserver.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

class CGameWorld;
class CJaxoDlg;

// The measuring mode: the game sits idle for a while, then the scripted
// player plays match after match in the dialog (walk, jump, load, throw)
// for the rest of the given time while every tick is timed; then the
// figures are printed and the dialog closed.
class CMatchMeasure : public CTickObserver
{
public:
    // mainStarted: when main() began, to tell start-up inside and before it.
    CMatchMeasure(CJaxoDlg& dialog, CGameWorld& world, double seconds,
                  std::chrono::steady_clock::time_point mainStarted);
    ~CMatchMeasure() override;

    // Hooks into the dialog; call before its initialisation.
    void Attach();

    void TickBegins() override;
    void TickEnds() override;

private:
    void Finish();

    CJaxoDlg& dialog;
    CGameWorld& world;
    double seconds;
    std::chrono::steady_clock::time_point mainStarted;
    std::chrono::steady_clock::time_point firstTick;

    // Per tick: start time, CPU of this thread and of the whole process
    // during its work, and its wall time.
    std::chrono::steady_clock::time_point tickStarted;
    std::int64_t threadCpuStarted = 0;
    std::int64_t processCpuStarted = 0;
    std::int64_t runCpuStarted = 0;
    // Ticks before the player presses Start.
    int idleTicks;
    bool playing = false;
    std::vector<double> periods;
    std::vector<double> threadCpu;
    std::vector<double> idleCpu;
    std::vector<double> playingCpu;
    std::vector<double> wallTime;
    double firstFrameSinceProcess = -1.0;
    double firstFrameSinceMain = -1.0;
    // CPU of the whole process up to the first frame; the wall figures above
    // grow with the machine's load, this one hardly.
    double firstFrameCpu = -1.0;
    // What the player saw first: the status line, and how many colours the
    // level's view had (a photograph has thousands, stand-in shapes a few).
    QString firstStatus;
    std::size_t firstFrameColours = 0;

    CScriptedPlayer player;
    int turns = 0;
    bool lastPlayerOne = true;
    bool finished = false;
};
