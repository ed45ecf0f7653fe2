#pragma once

#include <string>
#include <vector>

// What the real program did when run from a shell command line.
struct TimedRun
{
    int exitCode = -1;
    double seconds = 0.0;
    // Told by time(1): a process that starts small, so the figure is the game's own.
    long peakKilobytes = 0;
    // Standard output and error, without time(1)'s own lines.
    std::vector<std::string> lines;
};

// Runs `before /usr/bin/time ... command` through the shell: `before` sets up
// the environment or the user (env -u DISPLAY, setpriv), `command` is the
// program and its arguments, quoted as the shell needs.
TimedRun RunTimed(const std::string& before, const std::string& command);
