/*
 * Plays a recorded match through the dialog's timer ticks in place of live input. Each PlayTick
 * turns the real time since the last one, multiplied by the speed, into a budget of recorded
 * milliseconds, and steps the player while the next recorded tick fits in it. Step notes the tick
 * at which each new turn begins; the jumps between turns and the status line work from those
 * marks. Begin runs on the first PlayTick, and both jumps do nothing before it. Going back makes a
 * new player and replays from the match's start.
 */
#include "CReplayWindow.h"

#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "ControlIds.h"
#include "StatusText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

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
// Back within a turn's first second goes to the turn before, as a player
// pressing twice means.
constexpr std::uint32_t kBackSlackTicks = 40;
// The controls a replay has no use for.
constexpr int kIdleControls[] = {IdStartReset, IdPause, IdModeTwoPlayers, IdModeSecond};

// Minutes are not wrapped into hours and seconds are padded: 125000 ms gives 2:05. A negative time
// shows as 0:00.
std::wstring Clock(std::int64_t ms)
{
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    wchar_t text[32];
    std::swprintf(text, 32, L"%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

// Runs through the whole tick stream once to add up the tick lengths; the commands are read only
// to get past them.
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

// record is declared before totalMs, so it already holds the moved-in match when its length is
// measured. Keep that order in the class.
CReplayWindow::CReplayWindow(CJaxoDlg& dialog, CGameWorld& world, MatchRecord recorded,
                             std::function<std::int64_t()> real)
    : dialog(&dialog), world(world), record(std::move(recorded)), realMilliseconds(std::move(real)),
      totalMs(RecordedLength(record))
{
    player.emplace(world, dialog.input, record);
    if (!realMilliseconds)
    {
        // std::function copies its callable, so the copies share one timer, which lives as long as
        // the last of them.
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
    // The QPointer is null once the dialog has been destroyed, and then there is nothing left to
    // give back.
    if (!dialog)
        return;
    dialog->SetTickDriver(nullptr);
    for (int id : kIdleControls)
    {
        // Begin disabled these controls, so they are enabled again only if it ran.
        if (QWidget* control = begun ? dialog->GetControl(id) : nullptr)
            control->setEnabled(true);
    }
}

void CReplayWindow::Begin()
{
    begun = true;
    // Installed after the keyboard's, so these keys reach this filter first.
    qApp->installEventFilter(this);
    for (int id : kIdleControls)
    {
        if (QWidget* control = dialog->GetControl(id))
            control->setEnabled(false);
    }
    // A start that does not fit counts as finished at once: PlayTick then steps nothing and
    // ShowStatus gives the reason.
    startFits = player->Begin();
    finished = !startFits;
    // Read after the player's Begin, so that the first Step does not take the opening side for a
    // change of turn.
    playerOneTurn = world.playerOneTurn;
    lastReal = realMilliseconds();
}

void CReplayWindow::PlayTick()
{
    if (!begun)
        Begin();
    const std::int64_t now = realMilliseconds();
    // At 4x, 25 ms of real time adds 100 recorded ms; a stall of 3 s counts as 250 ms.
    const std::int64_t real = std::clamp<std::int64_t>(now - lastReal, 0, kLongestCatchUp);
    // Moved on even while paused, so the time spent in a pause is not owed afterwards.
    lastReal = now;
    if (!paused && !finished)
    {
        // due may go below zero, which pays back a tick played early. With 18 due and a next tick
        // of 25, 25 <= 18 + 8 holds, the tick is played and due becomes -7.
        due += static_cast<double>(real) * speed;
        for (int i = 0; i < kMostTicksPerFrame && !player->Finished() &&
                        player->NextLength() <= due + kEarlyMilliseconds;
             ++i)
        {
            due -= std::max(player->NextLength(), 0);
            Step();
        }
        Ended();
    }
    ShowStatus();
}

void CReplayWindow::Step()
{
    player->Step();
    if (world.playerOneTurn != playerOneTurn)
    {
        playerOneTurn = world.playerOneTurn;
        // After going back, turns already noted are played again. The test keeps them from being
        // added twice and keeps turnStarts ascending, which the search in Turn needs.
        if (player->Played() > turnStarts.back())
            turnStarts.push_back(player->Played());
    }
}

void CReplayWindow::Ended()
{
    if (player->Finished())
    {
        finished = true;
        matches = player->Matches();
    }
}

// Counts the starts at or before the ticks played. With starts 0, 120 and 300, 120 played gives
// turn 2. The first start is 0, so the result is at least 1.
int CReplayWindow::Turn() const
{
    return static_cast<int>(std::upper_bound(turnStarts.begin(), turnStarts.end(), player->Played()) -
                            turnStarts.begin());
}

void CReplayWindow::NextTurn()
{
    if (!begun || finished)
        return;
    const int turn = Turn();
    // Turn() changes when Step notes a new start or when play passes one already known, so this
    // works on fresh and on replayed stretches.
    while (!player->Finished() && Turn() == turn)
        Step();
    due = 0.0;
    Ended();
    ShowStatus();
}

void CReplayWindow::PreviousTurn()
{
    // Unlike NextTurn this also works after the end, so a finished replay can be taken back.
    if (!begun || !startFits)
        return;
    const std::uint32_t played = player->Played();
    std::uint32_t target = 0;
    for (const std::uint32_t start : turnStarts)
    {
        // The last start more than 40 ticks back wins. With starts 0, 120 and 300, 350 played goes
        // to 300, but 330 played goes to 120.
        if (start + kBackSlackTicks < played)
            target = start;
    }
    player.emplace(world, dialog->input, record);
    player->Begin();
    playerOneTurn = world.playerOneTurn;
    // Steps the player directly, as the starts up to the target are already noted; only
    // playerOneTurn has to keep up, or the next Step would see a false change of turn.
    while (player->Played() < target && player->Step())
        playerOneTurn = world.playerOneTurn;
    finished = false;
    matches = false;
    due = 0.0;
    ShowStatus();
}

void CReplayWindow::ShowStatus()
{
    // Tested before finished, which Begin also sets in this case; otherwise the line would speak
    // of a differing final state.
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
    const std::wstring progress = L"turn " + std::to_wstring(Turn()) + L", " +
                                  Clock(player->PlayedMilliseconds()) + L" of " + Clock(totalMs);
    if (paused)
        SetStatusText(L"Replay paused at " + progress + L" (P or Space goes on; arrows: turns)");
    else
        SetStatusText(L"Replay " + std::to_wstring(speed) + L"x, " + progress +
                      L" (P pauses, + and - or F: speed, arrows: turns)");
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

// Installed on the application, so it sees the events of its other objects too; returning true
// swallows an event. The replay's keys are swallowed on release and auto-repeat as well, but only
// a first press acts.
bool CReplayWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    // Only the two views lose the mouse; other widgets still get it.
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
        // On many keyboards + is Shift and =, so the bare key works too.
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
        case Qt::Key_Right:
            if (press)
                NextTurn();
            return true;
        case Qt::Key_Left:
            if (press)
                PreviousTurn();
            return true;
        // The dialog is the timer's context, so the queued call is dropped if the dialog is
        // destroyed first.
        case Qt::Key_Escape:
            if (!leave)
                return false;
            // Not from inside this filter: leaving ends this object.
            if (press)
                QTimer::singleShot(0, dialog.data(), leave);
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}
