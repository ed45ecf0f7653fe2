/*
 * Sleeps until the session's next tick is due, plays what has arrived, then arms itself again.
 */
#include "DueTicks.h"

#include "LockstepSession.h"

#include <algorithm>

DueTicks::DueTicks(LockstepSession& session) : session(session)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Never inside the transport's own callback: on the next pass of the loop.
    QObject::connect(&timer, &QTimer::timeout, &timer,
                     [this]
                     {
                         this->session.PlayArrived();
                         Arm();
                     });
}

void DueTicks::Arm()
{
    // A running timer is only ever shortened: with 12 ms left, a wait of 5 restarts it, while 20
    // leaves it to fire early and arm again.
    const std::int64_t wait = session.MsUntilDue();
    if (wait < 0)
        timer.stop();
    else if (!timer.isActive() || timer.remainingTime() > wait)
        timer.start(static_cast<int>(std::min<std::int64_t>(wait, 1000)));
}
