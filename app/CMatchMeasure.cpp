#include "CMatchMeasure.h"

#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "ControlIds.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

namespace
{
std::int64_t CpuNanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double Milliseconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// Seconds since this process was started, from the kernel's start time
// (10 ms steps); negative when it cannot be read.
double SecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
    {
        return -1.0;
    }
    // Field 22, counted from the state (field 3) after the command's ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
    {
    }
    const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started;
}

struct Summary
{
    double mean = 0.0;
    double median = 0.0;
    double p99 = 0.0;
    double min = 0.0;
    double max = 0.0;
};

Summary Summarise(std::vector<double> values)
{
    Summary summary;
    if (values.empty())
    {
        return summary;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&values](double fraction)
    {
        const auto index = static_cast<std::size_t>(std::ceil(fraction * values.size())) - 1;
        return values[std::min(index, values.size() - 1)];
    };
    summary.mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    summary.median = at(0.5);
    summary.p99 = at(0.99);
    summary.min = values.front();
    summary.max = values.back();
    return summary;
}

void PrintRow(const char* name, const Summary& s)
{
    std::printf("  %-26s mean %7.3f  median %7.3f  p99 %7.3f  min %7.3f  max %7.3f\n", name, s.mean, s.median,
                s.p99, s.min, s.max);
}

// Script timing, in ticks since the state was entered.
constexpr int startAfter = 2;
constexpr int walkAfter = 4;
constexpr int walkFor = 30;
constexpr int jumpAt = 10;
constexpr int loadAt = 2;
constexpr int aimAt = 10;
constexpr int aimSteps = 6;
constexpr int stuckAfter = 200;
constexpr int resetAfter = 10;
} // namespace

CMatchMeasure::CMatchMeasure(CJaxoDlg& dialog, CGameWorld& world, double seconds,
                             std::chrono::steady_clock::time_point mainStarted)
    : dialog(dialog), world(world), seconds(seconds), mainStarted(mainStarted)
{
}

CMatchMeasure::~CMatchMeasure() = default;

void CMatchMeasure::Attach()
{
    dialog.SetTickObserver(this);
    // Keys count only while the dialog is the active window.
    QTimer::singleShot(0, &dialog,
                       [this]()
                       {
                           dialog.raise();
                           dialog.activateWindow();
                       });
}

void CMatchMeasure::TickBegins()
{
    const auto now = std::chrono::steady_clock::now();
    if (periods.empty() && wallTime.empty())
    {
        firstTick = now;
    }
    else
    {
        periods.push_back(Milliseconds(now - tickStarted));
    }
    tickStarted = now;
    threadCpuStarted = CpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    processCpuStarted = CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
}

void CMatchMeasure::TickEnds()
{
    threadCpu.push_back((CpuNanoseconds(CLOCK_THREAD_CPUTIME_ID) - threadCpuStarted) / 1e6);
    processCpu.push_back((CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStarted) / 1e6);
    const auto now = std::chrono::steady_clock::now();
    wallTime.push_back(Milliseconds(now - tickStarted));
    if (firstFrameSinceMain < 0.0 && !dialog.editorHandler.viewWindow.LastShownFrame().isNull())
    {
        firstFrameSinceMain = Milliseconds(now - mainStarted);
        firstFrameSinceProcess = SecondsSinceProcessStart() * 1000.0;
    }
    if (finished)
    {
        return;
    }
    if (!dialog.isActiveWindow())
    {
        ++inactiveTicks;
    }
    if (std::chrono::duration<double>(now - firstTick).count() >= seconds)
    {
        Finish();
        return;
    }
    PlayStep();
}

void CMatchMeasure::PlayStep()
{
    const int state = static_cast<int>(world.state);
    stateTicks = state == lastState ? stateTicks + 1 : 0;
    lastState = state;
    if (world.playerOneTurn != lastPlayerOne)
    {
        lastPlayerOne = world.playerOneTurn;
        ++turns;
    }

    switch (world.state)
    {
    case GameState::Idle:
        if (stateTicks == startAfter)
        {
            ClickButton(IdStartReset);
        }
        break;
    case GameState::TurnStart:
        if (stateTicks == walkAfter)
        {
            // Toward the middle.
            heldKey = world.playerOneTurn ? Qt::Key_Right : Qt::Key_Left;
            PressKey(heldKey, true);
        }
        break;
    case GameState::Moving:
        if (stateTicks == jumpAt)
        {
            PressKey(Qt::Key_Up, true);
        }
        else if (stateTicks == jumpAt + 2)
        {
            PressKey(Qt::Key_Up, false);
        }
        else if (stateTicks == walkFor && heldKey)
        {
            PressKey(heldKey, false);
            heldKey = 0;
        }
        break;
    case GameState::Aiming:
        if (stateTicks == 0)
        {
            bananasLoaded = 0;
            mousePhase = 0;
            if (heldKey)
            {
                PressKey(heldKey, false);
                heldKey = 0;
            }
        }
        if (stateTicks >= loadAt && bananasLoaded < 3)
        {
            // Down on one tick, up on the next: one banana per press.
            const bool down = (stateTicks - loadAt) % 2 == 0;
            PressKey(Qt::Key_Space, down);
            if (!down)
            {
                ++bananasLoaded;
            }
        }
        else if (stateTicks >= aimAt && mousePhase <= aimSteps)
        {
            Throw();
        }
        else if (stateTicks == stuckAfter)
        {
            // A hero without bananas cannot end the turn: start afresh.
            ClickButton(IdStartReset);
        }
        break;
    case GameState::GameOver:
        if (stateTicks == resetAfter)
        {
            ++matches;
            ClickButton(IdStartReset);
        }
        break;
    default:
        break;
    }
}

void CMatchMeasure::PressKey(int qtKey, bool down)
{
    QCoreApplication::postEvent(
        &dialog, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier));
}

void CMatchMeasure::ClickButton(int id)
{
    if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetControl(id)))
    {
        button->click();
    }
}

void CMatchMeasure::Throw()
{
    // Up and toward the other hero at 45 degrees, dragged in a few steps.
    CEditorHandler& view = dialog.editorHandler;
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition(&world.drawHelper);
    const float side = world.playerOneTurn ? 1.0f : -1.0f;
    const float reach = 4.0f + 2.0f * static_cast<float>(mousePhase);
    int dx = 0;
    int dy = 0;
    view.WorldToDevice(hand.x + side * reach, hand.y + reach, dx, dy);
    int x = 0;
    int y = 0;
    view.FlipVertical(dx, dy, x, y);
    const QPointF local(x, y);
    const QPointF global = view.viewWindow.mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButtons held = Qt::LeftButton;
    if (mousePhase == 0)
    {
        type = QEvent::MouseButtonPress;
    }
    else if (mousePhase == aimSteps)
    {
        type = QEvent::MouseButtonRelease;
        held = Qt::NoButton;
        ++throws;
    }
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(&view.viewWindow,
                                new QMouseEvent(type, local, global, button, held, Qt::NoModifier));
    ++mousePhase;
}

void CMatchMeasure::Finish()
{
    finished = true;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Jaxo measurement: %zu ticks in %.1f s, %d matches finished, %d turns, %d throws\n",
                wallTime.size(), seconds, matches, turns, throws);
    std::printf("  (milliseconds)\n");
    PrintRow("tick CPU, UI thread", Summarise(threadCpu));
    PrintRow("tick CPU, whole process", Summarise(processCpu));
    PrintRow("tick work, wall clock", Summarise(wallTime));
    PrintRow("tick period", Summarise(periods));
    std::printf("  peak resident memory       %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("  first drawn frame          %.0f ms after process start (%.0f ms after main)\n",
                firstFrameSinceProcess, firstFrameSinceMain);
    if (inactiveTicks > 0)
    {
        std::printf("  warning: the dialog was not the active window on %d ticks; keys read up then\n",
                    inactiveTicks);
    }
    std::fflush(stdout);
    QTimer::singleShot(0, &dialog, [this]() { dialog.reject(); });
}
