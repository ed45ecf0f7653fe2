#pragma once

#include "CTickObserver.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <vector>

class CGameWorld;
class CJaxoDlg;

// The measuring mode: plays matches by itself (walk, wait for aiming, load,
// throw) through real key and mouse events for a given time, timing every
// tick, then prints the figures and closes the dialog.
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
    void PlayStep();
    void PressKey(int qtKey, bool down);
    void ClickButton(int id);
    void Throw();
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
    std::vector<double> periods;
    std::vector<double> threadCpu;
    std::vector<double> processCpu;
    std::vector<double> wallTime;
    double firstFrameSinceProcess = -1.0;
    double firstFrameSinceMain = -1.0;

    // The scripted player.
    int stateTicks = 0;
    int lastState = -1;
    int heldKey = 0;
    int bananasLoaded = 0;
    int mousePhase = 0;
    int throws = 0;
    int turns = 0;
    int matches = 0;
    int inactiveTicks = 0;
    bool lastPlayerOne = true;
    bool finished = false;
};
