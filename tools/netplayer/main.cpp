// A network player without a window: the computer plays this machine's side
// of a match through either transport, for the loopback tests and the load
// test. Prints what it does, one line each; saves the match's replay.
//   jaxo_netplayer (--host [PORT] | --join INVITE|CODE) [--broker ADDRESS]
//                  [--ca-file FILE] [--code CODE] [--replay FILE] [--level easy|normal|hard|expert]
//                  [--level random|LEVELCODE] [--wind still|changing]
//                  [--seed N] [--name NAME] [--interval MS] [--time-limit S]
//                  [--lost-after S] [--protocol-version N] [--tick-log FILE]
//   jaxo_netplayer --make-code     prints a fresh invite code
// The host's --code replaces the fresh one it would make, so a test or a
// script that starts both knows it: the joiner then joins CODE@127.0.0.1:PORT.
// At the game's own pace (--interval 25, the default) each tick lasts the
// real time since the one before, as in the window, so a late timer makes a
// longer tick rather than a game clock that falls behind; a shorter
// interval plays 25 ms ticks faster than real time (for tests).
// --level takes the computer's level, or the host's Random level: a fresh one
// from --seed, or the one a level code names (as the window shows it); a
// joining player plays the host's level and wind.
// Exit status: 0 when the match ended and its replay was saved, 1 when the
// session ended otherwise, 2 for a bad command line.
#include "ConnectionPlan.h"
#include "DueTicks.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "CRandom.h"
#include "CMatchRecorder.h"
#include "GameConstants.h"
#include "GoldenCheck.h"
#include "LevelCode.h"
#include "LockstepSession.h"
#include "LockstepWorld.h"
#include "NetComputer.h"
#include "ReplayFile.h"
#include "SilentSoundSystem.h"
#include "Transport.h"
#include "DirectTransport.h"
#include "WallClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

struct Arguments
{
    bool host = false;
    bool join = false;
    QString target;
    QString broker;
    QString caFile;
    QString code;
    QString replay;
    QString name;
    QString tickLog;
    ComputerLevel level = ComputerLevel::Hard;
    // The host's level and wind; a fresh Random level's seed comes from --seed.
    MatchChoices choices;
    bool freshLevel = false;
    std::uint64_t seed = 1;
    int interval = 25;
    int timeLimit = 600;
    int lostAfter = 30;
    int version = Protocol::kVersion;
};

bool Parse(const QStringList& args, Arguments& a)
{
    for (int i = 1; i < args.size(); ++i)
    {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size() && !args[i + 1].startsWith("--");
        const QString value = hasValue ? args[i + 1] : QString();
        const auto take = [&]
        {
            if (hasValue)
                ++i;
            return hasValue;
        };
        if (arg == "--host")
        {
            a.host = true;
            if (hasValue)
                a.target = args[++i];
        }
        else if (arg == "--join" && take())
        {
            a.join = true;
            a.target = value;
        }
        else if (arg == "--broker" && take())
            a.broker = value;
        else if (arg == "--ca-file" && take())
            a.caFile = value;
        else if (arg == "--code" && take())
            a.code = value;
        else if (arg == "--replay" && take())
            a.replay = value;
        else if (arg == "--name" && take())
            a.name = value;
        else if (arg == "--tick-log" && take())
            a.tickLog = value;
        else if (arg == "--level" && take())
        {
            if (value == "easy")
                a.level = ComputerLevel::Easy;
            else if (value == "normal")
                a.level = ComputerLevel::Normal;
            else if (value == "expert")
                a.level = ComputerLevel::Expert;
            else if (value == "random")
            {
                a.choices.level = LevelKind::Random;
                a.freshLevel = true;
            }
            else if (SeedOfLevelCode(value.toStdString(), a.choices.seed))
                a.choices.level = LevelKind::Random;
            else if (value != "hard")
                return false;
        }
        else if (arg == "--wind" && take())
        {
            if (value == "changing")
                a.choices.wind = WindKind::Changing;
            else if (value != "still")
                return false;
        }
        else if (arg == "--seed" && take())
            a.seed = value.toULongLong();
        else if (arg == "--interval" && take())
            a.interval = std::max(1, value.toInt());
        else if (arg == "--time-limit" && take())
            a.timeLimit = std::max(1, value.toInt());
        else if (arg == "--lost-after" && take())
            a.lostAfter = std::max(1, value.toInt());
        else if (arg == "--protocol-version" && take())
            a.version = value.toInt();
        else
            return false;
    }
    if (a.freshLevel)
        a.choices.seed = static_cast<std::int32_t>(CRandom(a.seed).Next());
    // The joining machine plays what the host chose.
    return a.host != a.join && (a.host || a.choices.IsClassic());
}

std::string ChoicesText(const MatchChoices& choices)
{
    const std::string level =
        choices.level == LevelKind::Random ? "Random " + LevelCodeOf(choices.seed) : std::string("Classic");
    return "level " + level + ", wind " + (choices.wind == WindKind::Changing ? "changing" : "still");
}

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::int64_t MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() == 2 && app.arguments()[1] == "--make-code")
    {
        // A fresh invite code, for a script that starts both players.
        Say(InviteCode::Random().Text());
        return 0;
    }
    Arguments args;
    if (!Parse(app.arguments(), args))
    {
        std::fprintf(stderr, "usage: jaxo_netplayer (--host [PORT] | --join INVITE|CODE) [--broker ADDRESS] "
                             "[--ca-file FILE] [--code CODE] [--replay FILE] [--level "
                             "easy|normal|hard|expert] [--level random|LEVELCODE] [--wind still|changing] "
                             "[--seed N] [--name NAME] "
                             "[--interval MS] [--time-limit S] [--lost-after S] [--protocol-version N] "
                             "[--tick-log FILE]\n");
        return 2;
    }
    ConnectionPlan plan;
    std::string error;
    if (!ConnectionPlan::Make(args.host, args.target, args.broker, plan, error))
    {
        std::fprintf(stderr, "jaxo_netplayer: %s\n", error.c_str());
        return 2;
    }
    plan.brokerCaFile = args.caFile;
    if (args.host && !args.code.isEmpty())
    {
        plan.code = InviteCode::Parse(args.code.toStdString());
        if (!plan.code)
        {
            std::fprintf(stderr, "jaxo_netplayer: not an invite code: %s\n", qPrintable(args.code));
            return 2;
        }
    }

    const std::uint64_t golden = GoldenHash();

    std::FILE* tickLog = args.tickLog.isEmpty() ? nullptr : std::fopen(qPrintable(args.tickLog), "w");
    int status = 1;
    {
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        if (!args.choices.IsClassic())
        {
            world.Choose(args.choices);
            world.Reset();
        }
        CMatchRecorder recorder(world, input, WallClockSeconds);
        const std::unique_ptr<Transport> transport = plan.CreateTransport();
        LockstepSession::Options options;
        options.role = plan.role;
        options.secret = plan.Secret();
        options.name = args.name.toStdString();
        options.goldenHash = golden;
        options.version = static_cast<std::uint16_t>(args.version);
        options.lostAfterMs = args.lostAfter * 1000;
        LockstepWorld game(world, input, recorder);
        LockstepSession session(game, *transport, options);
        NetComputer computer(plan.role == Protocol::Role::Host ? 1 : 2, args.level, args.seed);

        const auto save = [&](const MatchRecord& record)
        {
            if (args.replay.isEmpty())
                return;
            std::string saveError;
            if (ReplayFile::Save(args.replay.toStdString(), record, saveError))
                Say("saved " + args.replay.toStdString());
            else
                Say("cannot save the replay: " + saveError);
        };
        bool over = false;
        std::uint32_t finalTick = 0;
        bool leaving = false;
        QElapsedTimer finishedAt;
        recorder.SetFinished(
            [&](const MatchRecord& record)
            {
                save(record);
                over = true;
                Say("played " + ChoicesText(world.choices));
                Say("match over after " + std::to_string(record.ticks) + " ticks");
                status = 0;
                finalTick = session.TicksPlayed();
                finishedAt.start();
            });
        session.onLog = [](const std::string& line)
        {
            Say(line);
        };
        session.onEnded = [&](const std::string& reason)
        {
            if (over)
                return;
            Say("ended: " + reason);
            MatchRecord record;
            if (recorder.CurrentOrLast(record))
                save(record);
            QTimer::singleShot(200, &app, [&app] { app.quit(); });
        };
        DueTicks dueTicks(session);
        session.onArrival = [tickLog, &dueTicks](std::uint32_t tick)
        {
            if (tickLog)
                std::fprintf(tickLog, "%u a %lld\n", tick, static_cast<long long>(MonotonicMicroseconds()));
            dueTicks.Arm();
        };
        if (tickLog)
            session.onTick = [tickLog](std::uint32_t tick, bool sequenced)
            {
                std::fprintf(tickLog, "%u %c %lld\n", tick, sequenced ? 's' : 'p',
                             static_cast<long long>(MonotonicMicroseconds()));
            };

        if (!transport->Open(error))
        {
            std::fprintf(stderr, "jaxo_netplayer: %s\n", error.c_str());
            return 1;
        }
        if (auto* direct = dynamic_cast<DirectTransport*>(transport.get()); direct && args.host)
            Say("listening on port " + std::to_string(direct->Port()));
        if (plan.code && args.host)
            Say("invite code " + plan.code->Text());

        QTimer ticks;
        QElapsedTimer sinceTick;
        const bool realTime = args.interval == kTickMilliseconds;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(args.interval);
        QObject::connect(&ticks, &QTimer::timeout,
                         [&]
                         {
                             std::int32_t ms = kTickMilliseconds;
                             if (realTime && sinceTick.isValid())
                                 ms = static_cast<std::int32_t>(
                                     std::clamp<qint64>(sinceTick.restart(), 1, kMaxTickMilliseconds));
                             else if (realTime)
                                 sinceTick.start();
                             session.Pump(ms, &computer);
                             dueTicks.Arm();
                             // Stays until the other machine has seen the end too
                             // (or for ten seconds), so it is not left waiting.
                             if (over && !leaving &&
                                 (session.PeerPlayed() >= finalTick || finishedAt.elapsed() > 10000))
                             {
                                 // Time for the last frames to leave before the process does.
                                 leaving = true;
                                 QTimer::singleShot(200, &app, [&app] { app.quit(); });
                             }
                         });
        ticks.start();
        QTimer::singleShot(args.timeLimit * 1000, &app,
                           [&]
                           {
                               Say("ended: time limit");
                               status = 1;
                               app.quit();
                           });
        app.exec();
        Say("sent " + std::to_string(transport->BytesSent()) + " bytes, received " +
            std::to_string(transport->BytesReceived()) + " bytes in " +
            std::to_string(session.TicksPlayed()) + " ticks");
    }
    if (tickLog)
        std::fclose(tickLog);
    return status;
}
