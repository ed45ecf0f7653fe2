/*
 * Lets the shell run the command under time(1), reads the merged output line by line, and sorts
 * out the peak memory figure from what the program itself printed.
 */
#include "TimedRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

TimedRun RunTimed(const std::string& before, const std::string& command)
{
    const std::string line = before + "/usr/bin/time -f 'peak %M' " + command + " 2>&1";
    TimedRun run;
    const auto started = std::chrono::steady_clock::now();
    std::FILE* out = ::popen(line.c_str(), "r");
    char text[4096];
    while (out && std::fgets(text, sizeof text, out))
    {
        const std::string said(text);
        if (said.starts_with("peak "))
            run.peakKilobytes = std::atol(text + 5);
        else if (!said.starts_with("Command exited with"))
            run.lines.push_back(said);
    }
    const int status = out ? ::pclose(out) : -1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A failed popen leaves status at -1, which WIFEXITED rejects, so exitCode is then -1 too.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
