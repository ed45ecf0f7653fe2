// The broker load test's generator: many matches at once through one broker,
// all in this process, and what they measured.
//   jaxo_netload --broker HOST[:PORT] [--matches N] [--duration S]
//                [--level easy|normal|hard|expert|scripted] [--seed N] [--interval MS]
//                [--match-limit S] [--threads N] [--verify N] [--broker-pid PID]
// Exit status: 0 when every match ended well with byte-identical replays, 1
// otherwise, 2 for a bad command line.
#include "LoadRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace
{

constexpr int kWindowSeconds = 10;

struct Arguments
{
    LoadRun::Options run;
    qint64 brokerPid = 0;
};

bool Parse(const QStringList& args, Arguments& a)
{
    static const std::map<QString, ComputerLevel> kLevels = {{"easy", ComputerLevel::Easy},
                                                             {"normal", ComputerLevel::Normal},
                                                             {"hard", ComputerLevel::Hard},
                                                             {"expert", ComputerLevel::Expert}};
    bool haveBroker = false;
    for (int i = 1; i + 1 < args.size(); i += 2)
    {
        const QString& arg = args[i];
        const QString& value = args[i + 1];
        bool number = true;
        if (arg == "--broker")
        {
            a.run.broker = value;
            haveBroker = true;
        }
        else if (arg == "--matches")
            a.run.matches = value.toInt(&number);
        else if (arg == "--duration")
            a.run.durationMs = value.toInt(&number) * 1000;
        else if (arg == "--level" && kLevels.contains(value))
            a.run.level = kLevels.at(value);
        else if (arg == "--level" && value == "scripted")
            a.run.scripted = true;
        else if (arg == "--seed")
            a.run.seed = value.toULongLong(&number);
        else if (arg == "--interval")
            a.run.intervalMs = value.toInt(&number);
        else if (arg == "--match-limit")
            a.run.matchLimitMs = value.toInt(&number) * 1000;
        else if (arg == "--threads")
            a.run.threads = value.toInt(&number);
        else if (arg == "--verify")
            a.run.verify = value.toInt(&number);
        else if (arg == "--broker-pid")
            a.brokerPid = value.toLongLong(&number);
        else
            return false;
        if (!number)
            return false;
    }
    return haveBroker && args.size() % 2 == 1 && a.run.matches > 0 && a.run.intervalMs > 0;
}

// User and system CPU of a process so far, in seconds; negative when unknown.
double ProcessCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1.0;
    // The command name may hold spaces: the fields count from after it.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1.0;
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Two sockets a connection (the client's and its wake-up pair) and more:
// the default limit of 1024 open files is too few for hundreds of matches.
void RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max)
    {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Arguments args;
    if (!Parse(app.arguments(), args))
    {
        std::fprintf(stderr, "usage: jaxo_netload --broker HOST[:PORT] [--matches N] [--duration S] "
                             "[--level easy|normal|hard|expert|scripted] [--seed N] [--interval MS] "
                             "[--match-limit S] [--threads N] [--verify N] [--broker-pid PID]\n");
        return 2;
    }
    RaiseOpenFileLimit();
    args.run.log = [](const std::string& line)
    {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    const QString brokerSchedstat = QStringLiteral("/proc/%1/schedstat").arg(args.brokerPid);
    double brokerRan0 = 0.0;
    double brokerWaited0 = 0.0;
    const bool brokerTimes =
        args.brokerPid > 0 && LoadRun::SchedulerTimes(brokerSchedstat, brokerRan0, brokerWaited0);
    const double brokerBefore = args.brokerPid > 0 ? ProcessCpuSeconds(args.brokerPid) : -1.0;
    const double ownBefore = ProcessCpuSeconds(QCoreApplication::applicationPid());
    LoadRun::Result r = LoadRun::Run(args.run);
    const double brokerAfter = args.brokerPid > 0 ? ProcessCpuSeconds(args.brokerPid) : -1.0;
    const double ownAfter = ProcessCpuSeconds(QCoreApplication::applicationPid());
    const double wall = static_cast<double>(r.wallMs) / 1000.0;

    std::printf("matches: %d started, %d ended well, %d lost; replay pairs that differ: %d; "
                "replays played again: %d, of which do not verify: %d; frames dropped: %d\n",
                r.started, r.completed, r.lost, r.replaysDiffer, r.verified, r.verifyFailed, r.dropped);
    // Whether the delay grew or settled as the run went on.
    std::map<int, std::vector<float>> windows;
    for (std::size_t i = 0; i < r.delaysMs.size(); ++i)
        windows[r.arrivedAtS[i] / kWindowSeconds].push_back(r.delaysMs[i]);
    std::printf("relay delay p99 by %d s from the start:", kWindowSeconds);
    for (auto& [window, delays] : windows)
        std::printf(" %.0f", LoadRun::Quantile(delays, 0.99));
    std::printf(" ms\n");
    const std::size_t ticks = r.delaysMs.size();
    const float p50 = LoadRun::Quantile(r.delaysMs, 0.5);
    const float p99 = LoadRun::Quantile(r.delaysMs, 0.99);
    std::printf("relay delay: median %.1f ms, p99 %.1f ms, max %.1f ms (%zu ticks)\n", p50, p99,
                ticks > 0 ? r.delaysMs.back() : 0.0f, ticks);
    if (brokerBefore >= 0.0 && brokerAfter >= 0.0)
        std::printf("broker CPU: %.1f s over %.0f s wall (%.1f %% of one core)\n", brokerAfter - brokerBefore,
                    wall, 100.0 * (brokerAfter - brokerBefore) / wall);
    std::printf("load generator CPU: %.1f s (%.1f %% of one core)\n", ownAfter - ownBefore,
                100.0 * (ownAfter - ownBefore) / wall);
    // A delay may be time spent waiting for a processor the machine's other
    // work held: how much there was of it.
    double brokerRan1 = 0.0;
    double brokerWaited1 = 0.0;
    if (r.waitedS >= 0.0)
        std::printf("waiting for a processor while runnable: load generator %.1f s", r.waitedS);
    if (r.waitedS >= 0.0 && brokerTimes &&
        LoadRun::SchedulerTimes(brokerSchedstat, brokerRan1, brokerWaited1))
        std::printf(", broker %.1f s", brokerWaited1 - brokerWaited0);
    if (r.waitedS >= 0.0)
        std::printf("\n");
    const bool good = r.lost == 0 && r.replaysDiffer == 0 && r.verifyFailed == 0 && r.completed > 0;
    return good ? 0 : 1;
}
