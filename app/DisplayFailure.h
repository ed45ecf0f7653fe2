#pragma once

// Qt aborts with a core dump when the display platform cannot start (a
// DISPLAY naming no server, a WAYLAND_DISPLAY without a compositor, an unknown
// QT_QPA_PLATFORM), after several lines of advice that do not apply. Around
// the application object's construction this turns that into one line on
// stderr and exit status 1.
void BeginDisplayFailureReport();
// Back to Qt's own handling; messages held back meanwhile are passed on.
void EndDisplayFailureReport();
