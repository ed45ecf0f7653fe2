#include "CReplayWindow.h"

#include "CJaxoDlg.h"
#include "ControlIds.h"
#include "StatusText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

// A window held up for longer (dragged, stopped) goes on from where it was
// instead of rushing through what it missed.
constexpr std::int64_t kLongestCatchUp = 250;
// Ticks of no length do not stall the window.
constexpr int kMostTicksPerFrame = 400;
// A tick a little early rather than a frame late: the window's timer and
// the recorded ticks both run at about 25 ms, a millisecond or so apart.
constexpr double kEarlyMilliseconds = 8.0;

std::wstring Clock(std::int64_t ms)
{
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    wchar_t text[32];
    std::swprintf(text, 32, L"%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::int64_t RecordedLength(const MatchRecord& record)
{
    TickStreamReader reader(record.stream.data(), record.stream.size(), record.ticks);
    std::int64_t total = 0;
    std::int32_t ms = 0;
    TickCommand command;
    while (reader.Next(ms, command))
        total += ms;
    return total;
}

} // namespace

CReplayWindow::CReplayWindow(CJaxoDlg& dialog, CGameWorld& world, MatchRecord recorded,
                             std::function<std::int64_t()> real)
    : dialog(&dialog), record(std::move(recorded)), player(world, dialog.input, record),
      realMilliseconds(std::move(real)), totalMs(RecordedLength(record))
{
    if (!realMilliseconds)
    {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        realMilliseconds = [timer]
        {
            return static_cast<std::int64_t>(timer->elapsed());
        };
    }
    dialog.SetTickDriver(this);
}

CReplayWindow::~CReplayWindow()
{
    if (dialog)
        dialog->SetTickDriver(nullptr);
}

void CReplayWindow::Begin()
{
    begun = true;
    // Installed after the keyboard's, so these keys reach this filter first.
    qApp->installEventFilter(this);
    for (int id : {IdStartReset, IdPause, IdModeTwoPlayers, IdModeSecond})
    {
        if (QWidget* control = dialog->GetControl(id))
            control->setEnabled(false);
    }
    startFits = player.Begin();
    finished = !startFits;
    lastReal = realMilliseconds();
}

void CReplayWindow::PlayTick()
{
    if (!begun)
        Begin();
    const std::int64_t now = realMilliseconds();
    const std::int64_t real = std::clamp<std::int64_t>(now - lastReal, 0, kLongestCatchUp);
    lastReal = now;
    if (!paused && !finished)
    {
        due += static_cast<double>(real) * speed;
        for (int i = 0;
             i < kMostTicksPerFrame && !player.Finished() && player.NextLength() <= due + kEarlyMilliseconds;
             ++i)
        {
            due -= std::max(player.NextLength(), 0);
            player.Step();
        }
        if (player.Finished())
        {
            finished = true;
            matches = player.Matches();
        }
    }
    ShowStatus();
}

void CReplayWindow::ShowStatus()
{
    if (!startFits)
    {
        SetStatusText(L"Replay cannot start: it was recorded with other figures");
        return;
    }
    if (finished)
    {
        SetStatusText(matches ? L"Replay finished: the final state matches the recording"
                              : L"Replay finished: the final state differs from the recording");
        return;
    }
    const std::wstring progress = Clock(player.PlayedMilliseconds()) + L" of " + Clock(totalMs);
    if (paused)
        SetStatusText(L"Replay paused at " + progress + L" (P or Space goes on)");
    else
        SetStatusText(L"Replay " + std::to_wstring(speed) + L"x, " + progress +
                      L" (P pauses, + and - or F: speed)");
}

void CReplayWindow::TogglePause()
{
    paused = !paused;
    due = 0.0;
    ShowStatus();
}

void CReplayWindow::Faster()
{
    speed = std::min(speed * 2, kFastest);
    ShowStatus();
}

void CReplayWindow::Slower()
{
    speed = std::max(speed / 2, 1);
    ShowStatus();
}

void CReplayWindow::CycleSpeed()
{
    speed = speed >= kFastest ? 1 : speed * 2;
    ShowStatus();
}

bool CReplayWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // The views would turn these into commands.
        return watched == &dialog->editorHandler.viewWindow || watched == &dialog->worldHandler.viewWindow;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    {
        if (!dialog->isActiveWindow())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress && !key->isAutoRepeat();
        switch (key->key())
        {
        case Qt::Key_P:
        case Qt::Key_Space:
            if (press)
                TogglePause();
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (press)
                Faster();
            return true;
        case Qt::Key_Minus:
            if (press)
                Slower();
            return true;
        case Qt::Key_F:
            if (press)
                CycleSpeed();
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}
