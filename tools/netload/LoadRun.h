#pragma once

#include "CComputerPlayer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Many network matches at once in one process: the load one broker carries.
// Each match is two lockstep sessions, host and joiner, each with its own
// broker connection, in a room and with a secret of their own, the computer
// playing both sides at the game's tick pace; every frame takes the real
// path through the broker. Measures each tick's relay delay (the sequencer
// played it, the other side received it, on this process's one clock),
// which matches ended well with byte-identical replays, and what was lost.
// A match lives on one of a few threads, so the load can use every core.
class LoadRun
{
public:
    struct Options
    {
        // HOST[:PORT]
        QString broker = QStringLiteral("127.0.0.1");
        // Matches under way at once. Each slot starts a new match while the
        // run lasts, then plays its last one to the end.
        int matches = 10;
        int durationMs = 60000;
        ComputerLevel level = ComputerLevel::Hard;
        // Scripted players instead of the computer: a fixed lob each turn,
        // without the computer's planning, whose cost is each player's
        // machine's own, not the broker's.
        bool scripted = false;
        std::uint64_t seed = 1;
        // The pace of each side's ticks.
        int intervalMs = 25;
        // Threads the matches are shared among, each with its own event
        // loop; 0: one a core.
        int threads = 0;
        // A match not over by then is lost.
        int matchLimitMs = 600000;
        // Replays also played again from the start (all are compared).
        int verify = 0;
        // Problems only, one line each.
        std::function<void(const std::string& line)> log;
    };

    struct Result
    {
        int started = 0;
        int completed = 0;
        // Ended otherwise on either side: link lost, the two disagreed, too long.
        int lost = 0;
        int replaysDiffer = 0;
        int verified = 0;
        int verifyFailed = 0;
        // Frames a session dropped (duplicates, damage, forgeries).
        int dropped = 0;
        // Every tick's relay delay, and when it arrived (s into the run).
        std::vector<float> delaysMs;
        std::vector<std::uint16_t> arrivedAtS;
        std::int64_t wallMs = 0;
        // The worker threads' time on a processor, and waiting for one
        // while they had work (seconds; negative when unknown).
        double ranS = 0.0;
        double waitedS = 0.0;
    };

    // A task's (process or thread) time run and waited for a processor so
    // far, from its /proc schedstat file; false when unknown.
    static bool SchedulerTimes(const QString& schedstat, double& ranS, double& waitedS);

    // Runs an event loop until every match has ended.
    static Result Run(const Options& options);
    // The q-quantile of the delays (sorts them); 0 when there are none.
    static float Quantile(std::vector<float>& values, double q);
};
