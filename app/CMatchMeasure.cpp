/*
 * Times a run of the game and prints the figures. As the dialog's tick observer, TickBegins
 * samples the clocks and books the span since the previous tick, while TickEnds records the tick's
 * own work and looks for the first drawn frame. The run starts idle; then the scripted player
 * becomes the command source, and the process CPU of the two parts is kept apart. Once the given
 * seconds have passed, Finish prints the summary and closes the dialog.
 */
#include "CMatchMeasure.h"

#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "ControlIds.h"
#include "GameConstants.h"
#include "HZRD3D_GraphicsSystem.h"

#include <QImage>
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
#include <unordered_set>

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
    // The command may itself hold spaces and brackets, which is why the cut is at the last ')'.
    // Twenty reads leave the 22nd field, the start time in clock ticks since boot, in field.
    for (int i = 3; i <= 22 && fields >> field; ++i)
    {
    }
    // With 100 clock ticks per second, 12345 means a start 123.45 s after boot. CLOCK_BOOTTIME
    // counts from boot too, time asleep included, so a reading of 125.00 s makes the process 1.55
    // s old.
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

// Takes a copy because it sorts. An empty list gives a row of zeros.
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
        // Nearest rank, without interpolation: of 150 values the p99 is at ceil(148.5) - 1 = index
        // 148, and of 4 values the median is at index 1, the lower of the middle two.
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

// Before Start the game sits idle for a quarter of the run, at most this long.
constexpr double kLongestIdle = 2.0;

// Match after match: towards the middle with a jump, a bunch of three,
// thrown up and over with the aim dragged a little.
const CScriptedPlayer::Plan kMeasuredPlay = {
    .startDelay = 4,
    .towardsMiddle = true,
    .walkTicks = 30,
    .jumpAt = 10,
    .bunch = 3,
    .aim = CScriptedPlayer::Aim::Diagonal,
    .aimMoves = 6,
    .playsMatches = true,
};
} // namespace

// The idle part is a quarter of the run up to the limit, so 4 s give 1 s and 20 s give the full 2
// s, converted to whole ticks.
CMatchMeasure::CMatchMeasure(CJaxoDlg& dialog, CGameWorld& world, double seconds,
                             std::chrono::steady_clock::time_point mainStarted)
    : dialog(dialog), world(world), seconds(seconds), mainStarted(mainStarted),
      idleTicks(int(std::min(kLongestIdle, seconds * 0.25) * 1000.0 / double(kTickMilliseconds))),
      player(kMeasuredPlay)
{
}

CMatchMeasure::~CMatchMeasure() = default;

void CMatchMeasure::Attach()
{
    // The player joins after the idle part (see TickEnds).
    dialog.SetTickObserver(this);
}

void CMatchMeasure::TickBegins()
{
    const auto now = std::chrono::steady_clock::now();
    const std::int64_t processCpu = CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    // The first tick has no earlier one to measure from. It only marks the start of the run, which
    // keeps start-up work out of the per-tick figures.
    if (periods.empty() && wallTime.empty())
    {
        firstTick = now;
        runCpuStarted = processCpu;
    }
    else
    {
        periods.push_back(Milliseconds(now - tickStarted));
        // Tick to tick: the tick's work, the paints and flushes after it and
        // every other thread of the process.
        const double spent = (processCpu - processCpuStarted) / 1e6;
        (playing ? playingCpu : idleCpu).push_back(spent);
    }
    // Switched after the span above is booked, so the span leading up to this tick still counts as
    // idle.
    if (!playing && idleTicks > 0 && int(wallTime.size()) >= idleTicks)
    {
        playing = true;
        dialog.SetCommandSource(&player);
    }
    tickStarted = now;
    // Read late, to leave this method's own work out of the thread's figure. The process figure
    // uses the reading from the top instead, so that consecutive spans join without a gap.
    threadCpuStarted = CpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    processCpuStarted = processCpu;
}

void CMatchMeasure::TickEnds()
{
    if (playing)
    {
        threadCpu.push_back((CpuNanoseconds(CLOCK_THREAD_CPUTIME_ID) - threadCpuStarted) / 1e6);
    }
    const auto now = std::chrono::steady_clock::now();
    // Taken before the first frame is examined, so counting its colours does not swell this tick's
    // wall time.
    wallTime.push_back(Milliseconds(now - tickStarted));
    // Runs once, as firstFrameSinceMain is negative only until the first frame is seen.
    if (firstFrameSinceMain < 0.0 && !dialog.editorHandler.viewWindow.LastShownFrame().isNull())
    {
        firstFrameSinceMain = Milliseconds(now - mainStarted);
        firstFrameSinceProcess = SecondsSinceProcessStart() * 1000.0;
        firstFrameCpu = CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID) / 1e6;
        firstStatus = dialog.GetControlText(IdStatus);
        // RGB32 stores each pixel as one QRgb, which the cast of the scan lines relies on.
        const QImage frame = dialog.worldHandler.viewWindow.LastShownFrame().convertToFormat(QImage::Format_RGB32);
        std::unordered_set<QRgb> colours;
        for (int y = 0; y < frame.height(); ++y)
        {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            colours.insert(line, line + frame.width());
        }
        firstFrameColours = colours.size();
    }
    // Ticks may still arrive between Finish and the closing of the dialog; the report must not be
    // printed twice.
    if (finished)
    {
        return;
    }
    // Counts changes of side. lastPlayerOne starts as true, so an opening turn of player 1 adds
    // nothing.
    if (world.playerOneTurn != lastPlayerOne)
    {
        lastPlayerOne = world.playerOneTurn;
        ++turns;
    }
    if (std::chrono::duration<double>(now - firstTick).count() >= seconds)
    {
        Finish();
    }
}

void CMatchMeasure::Finish()
{
    finished = true;
    dialog.SetCommandSource(nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double runCpu = (CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID) - runCpuStarted) / 1e6;
    std::printf(
        "Jaxo measurement: %zu ticks in %.1f s (%zu idle before Start), %d matches finished, %d turns, "
        "%d throws\n",
        wallTime.size(), seconds, idleCpu.size(), player.Matches(), turns, player.Throws());
    std::printf("  (milliseconds; process CPU counts every thread from one tick to the next)\n");
    PrintRow("idle: process CPU/tick", Summarise(idleCpu));
    PrintRow("playing: process CPU/tick", Summarise(playingCpu));
    PrintRow("playing: UI thread in tick", Summarise(threadCpu));
    PrintRow("tick work, wall clock", Summarise(wallTime));
    // wallTime cannot be empty here, as TickEnds adds to it before calling Finish.
    std::printf("  %-26s %7.3f over the whole run\n", "process CPU per tick",
                runCpu / double(wallTime.size()));
    PrintRow("tick period", Summarise(periods));
    const QSize closeUp = dialog.editorHandler.viewWindow.size();
    const QSize level = dialog.worldHandler.viewWindow.size();
    std::printf("  views                      close-up %dx%d, level %dx%d pixels\n", closeUp.width(),
                closeUp.height(), level.width(), level.height());
    std::printf("  peak resident memory       %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf(
        "  first drawn frame          %.0f ms after process start (%.0f ms after main, %.0f ms of CPU)\n",
        firstFrameSinceProcess, firstFrameSinceMain, firstFrameCpu);
    const HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    std::printf("  pictures                   %d loaded, %d missing\n", graphics.GetTextureCount(),
                graphics.GetFailedTextureCount());
    std::printf("  first frame's colours      %zu in the level's view\n", firstFrameColours);
    std::printf("  first status line          %s\n", firstStatus.toUtf8().constData());
    std::fflush(stdout);
    // Finish runs inside a tick, so the closing waits for the event loop. With the dialog as
    // context the call is dropped if the dialog goes first; this object has to live until then.
    QTimer::singleShot(0, &dialog, [this]() { dialog.reject(); });
}
