#pragma once

#include "CReplayPlayer.h"
#include "CTickDriver.h"
#include "MatchRecord.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CJaxoDlg;
class CGameWorld;

// Plays a recorded match in the dialog at the pace it was played: P or
// Space pauses, + and - or F change the speed (1x, 2x, 4x, 8x), the right
// and left arrows jump to the next turn or back to the one before; every
// other input to the game is ignored, and the status line tells the
// replay's progress and, at its end, whether the final state is the
// recorded one.
class CReplayWindow : public QObject, public CTickDriver
{
public:
    static constexpr int kFastest = 8;

    // realMilliseconds: a monotonic clock; by default the system's.
    CReplayWindow(CJaxoDlg& dialog, CGameWorld& world, MatchRecord record,
                  std::function<std::int64_t()> realMilliseconds = {});
    ~CReplayWindow() override;

    CReplayWindow(const CReplayWindow&) = delete;
    CReplayWindow& operator=(const CReplayWindow&) = delete;

    void PlayTick() override;

    void TogglePause();
    // Doubles or halves the speed between 1x and 8x; Cycle goes on from 8x to 1x.
    void Faster();
    void Slower();
    void CycleSpeed();
    // To the start of the next turn (or the end), at once.
    void NextTurn();
    // Back to the start of this turn, or of the one before when this one
    // has only just begun: played again from the match's start.
    void PreviousTurn();
    // The turn under way, from 1.
    int Turn() const;
    // Escape leaves the replay through this (later, from the event loop);
    // without one Escape is the dialog's.
    void SetLeave(std::function<void()> leave) { this->leave = std::move(leave); }
    int Speed() const { return speed; }
    bool Paused() const { return paused; }
    bool Finished() const { return finished; }
    bool Matches() const { return matches; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Begin();
    void ShowStatus();
    // One recorded tick, noting where a turn begins.
    void Step();
    void Ended();

    // The dialog may go first (main keeps this longer).
    QPointer<CJaxoDlg> dialog;
    CGameWorld& world;
    MatchRecord record;
    // Made again to go back.
    std::optional<CReplayPlayer> player;
    // The ticks at which each turn seen so far began (the first at 0).
    std::vector<std::uint32_t> turnStarts{0};
    bool playerOneTurn = true;
    std::function<void()> leave;
    std::function<std::int64_t()> realMilliseconds;
    std::int64_t totalMs = 0;
    std::int64_t lastReal = 0;
    // Recorded milliseconds due to be played.
    double due = 0.0;
    int speed = 1;
    bool begun = false;
    bool paused = false;
    bool finished = false;
    bool matches = false;
    bool startFits = true;
};
