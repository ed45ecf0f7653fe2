#pragma once

#include <QTimer>

class LockstepSession;

// Plays the other machine's ticks the moment they are due instead of at the
// driver's next timer tick (half a tick later on average). Only when input
// is applied changes: each tick still steps the world by its own length.
class DueTicks
{
public:
    explicit DueTicks(LockstepSession& session);
    // After each Pump and each arrival: wakes up when the next tick is due.
    void Arm();

private:
    LockstepSession& session;
    QTimer timer;
};
