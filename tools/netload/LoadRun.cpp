/*
 * Deals the match slots out to worker threads, each with an event loop whose timers pump its
 * matches. A match joins two complete game sides through the broker, and their callbacks record
 * when a tick was sequenced and when it arrived opposite. A finished match frees its slot, which
 * starts another until the duration is over. Workers write only to their own results and share
 * just the options, the log and atomic counts; Run adds the results up after every thread has
 * finished, then plays the chosen replays again.
 */
#include "LoadRun.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CMatchRecorder.h"
#include "CReplayVerifier.h"
#include "ConnectionPlan.h"
#include "GameConstants.h"
#include "GoldenCheck.h"
#include "LockstepSession.h"
#include "LockstepWorld.h"
#include "NetComputer.h"
#include "ReplayFile.h"
#include "CScriptedPlayer.h"
#include "SilentSoundSystem.h"
#include "Transport.h"
#include "WallClock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace
{

// Slots start spread over this, as players would, not all on one tick.
constexpr int kRampMs = 5000;
// Problem lines passed on at most besides the lost matches; a broken run
// says the rest by its counts.
constexpr int kMaxLogLines = 100;
constexpr int kProgressMs = 10000;
// The cheap players: the host's presses Start, each lobs a bunch of two onto
// the other in its turn, so a match ends within a few minutes.
const CScriptedPlayer::Plan kScriptedPlay = {
    .startDelay = 4,
    .towardsMiddle = true,
    .walkTicks = 12,
    .jumpAt = 4,
    .bunch = 2,
    .aim = CScriptedPlayer::Aim::Opponent,
    .aimMoves = 3,
    .playsMatches = true,
};

std::int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the worker threads share: the options, the log, and counts for the
// progress lines.
struct Shared
{
    Shared(const LoadRun::Options& options, std::uint64_t golden) : options(options), golden(golden) {}

    // Called from the workers and from Run's own thread; the lock lets the callback run for one
    // line at a time, so it needs no locking of its own.
    void Log(const std::string& line)
    {
        if (!options.log)
            return;
        const std::lock_guard<std::mutex> hold(logLock);
        options.log(line);
    }

    const LoadRun::Options& options;
    const std::uint64_t golden;
    const std::int64_t startUs = NowMicroseconds();
    std::mutex logLock;
    std::atomic<int> logged{0};
    // Gives each match an id unique across the workers. The players' seeds are derived from it
    // too.
    std::atomic<int> nextId{0};
    std::atomic<int> underWay{0};
    std::atomic<int> ended{0};
    std::atomic<std::int64_t> ticks{0};
};

// One machine's side of a match.
struct Side
{
    // Members are built in the order they are declared below, each from earlier ones, so that
    // order must stay. Destruction runs backwards: the session goes before the transport and the
    // game it was given.
    Side(const ConnectionPlan& plan, std::uint64_t golden, const LoadRun::Options& options,
         std::uint64_t seed)
        : world(std::make_unique<SilentSoundSystem>()), input(world),
          recorder(world, input, WallClockSeconds), game(world, input, recorder),
          transport(plan.CreateTransport()), session(game, *transport, SessionOptions(plan, golden))
    {
        if (options.scripted)
            player = std::make_unique<CScriptedPlayer>(kScriptedPlay);
        else
            player =
                std::make_unique<NetComputer>(plan.role == Protocol::Role::Host ? 1 : 2, options.level, seed);
    }

    static LockstepSession::Options SessionOptions(const ConnectionPlan& plan, std::uint64_t golden)
    {
        LockstepSession::Options o;
        o.role = plan.role;
        o.secret = plan.Secret();
        o.goldenHash = golden;
        return o;
    }

    CGameWorld world;
    CGameInput input;
    CMatchRecorder recorder;
    LockstepWorld game;
    std::unique_ptr<Transport> transport;
    LockstepSession session;
    std::unique_ptr<CommandSource> player;
    // When this side sequenced each tick (µs), by tick number.
    std::vector<std::int64_t> sequencedAt;
    std::vector<std::uint8_t> replay;
    // Set with the replay when the recorder reports the finished match. From then on the end of
    // this side's session no longer counts as a loss.
    bool over = false;
};

// One match with both its sides, living on one worker's thread. It is driven by Pump alone, and
// its owner polls GetOutcome to learn when it has ended.
class Match
{
public:
    enum class Outcome
    {
        Running,
        Completed,
        Lost,
    };

    // A failure here does not throw: the match is simply born Lost, possibly without its sides.
    // Pump then returns at once and the worker retires it at its first timer tick like any other.
    Match(int id, Shared& shared, LoadRun::Result& result)
        : id(id), shared(shared), options(shared.options), result(result)
    {
        ConnectionPlan hostPlan;
        ConnectionPlan joinPlan;
        std::string error;
        if (!ConnectionPlan::Make(true, {}, options.broker, hostPlan, error) ||
            !ConnectionPlan::Make(false, QString::fromStdString(hostPlan.code->Text()), options.broker,
                                  joinPlan, error))
        {
            Lose(error);
            return;
        }
        // Two seeds a match, so no two players share one: with seed 1, match 3 gets 7 for the host
        // and 8 for the joiner.
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(id) * 2;
        host = std::make_unique<Side>(hostPlan, shared.golden, options, seed);
        join = std::make_unique<Side>(joinPlan, shared.golden, options, seed + 1);
        // The callbacks are in place before either transport opens. They keep references to the
        // sides, which stay valid because each side has its own heap allocation.
        Wire(*host, *join);
        Wire(*join, *host);
        if (!host->transport->Open(error) || !join->transport->Open(error))
            Lose(error);
        age.start();
    }

    Outcome GetOutcome() const { return outcome; }

    void Pump()
    {
        if (outcome != Outcome::Running)
            return;
        // The step passed is the same whatever intervalMs is, so a shorter timer interval runs the
        // match faster than the game's own pace.
        host->session.Pump(kTickMilliseconds, host->player.get());
        join->session.Pump(kTickMilliseconds, join->player.get());
        if (host->over && join->over)
            Complete();
        else if (age.elapsed() > options.matchLimitMs)
            Lose("not over after " + std::to_string(options.matchLimitMs / 1000) + " s");
    }

    // The host's replay, kept for playing again.
    std::vector<std::uint8_t> TakeReplay() { return std::move(host->replay); }

private:
    // Sets the callbacks of one side. Its arrivals are timed against the other side's sequencing,
    // so the constructor calls this once each way round.
    void Wire(Side& self, Side& other)
    {
        self.session.onTick = [&self](std::uint32_t tick, bool sequenced)
        {
            if (!sequenced)
                return;
            // Grows by 1024 ticks at a time to avoid resizing on each one. The zero fill means
            // "not sequenced".
            if (self.sequencedAt.size() <= tick)
                self.sequencedAt.resize(tick + 1024, 0);
            self.sequencedAt[tick] = NowMicroseconds();
        };
        self.session.onArrival = [this, &other](std::uint32_t tick)
        {
            // Without a sequencing time from the other side there is nothing to measure from, so
            // the arrival is not counted.
            if (tick >= other.sequencedAt.size() || other.sequencedAt[tick] == 0)
                return;
            const std::int64_t now = NowMicroseconds();
            // This list and arrivedAtS grow together, as the same index must mean the same tick in
            // both. A gap of 82500 µs is stored as 82.5 ms.
            result.delaysMs.push_back(static_cast<float>(now - other.sequencedAt[tick]) / 1000.0f);
            result.arrivedAtS.push_back(static_cast<std::uint16_t>((now - shared.startUs) / 1000000));
            ++shared.ticks;
        };
        self.recorder.SetFinished(
            [&self](const MatchRecord& record)
            {
                if (self.over)
                    return;
                self.replay = ReplayFile::Encode(record);
                self.over = true;
            });
        self.session.onEnded = [this, &self](const std::string& reason)
        {
            if (!self.over)
                Lose(reason);
        };
        self.session.onLog = [this](const std::string& line)
        {
            // Sorted by the session's own wording: a changed prefix there would alter the dropped
            // count or let the routine greetings into the log.
            if (line.starts_with("dropped"))
                ++result.dropped;
            else if (line.starts_with("playing with") || line.starts_with("joined"))
                return;
            Say(line);
        };
    }

    void Say(const std::string& line, bool always = false)
    {
        // Lines marked always are tested first, so they neither use up the limit nor are held back
        // by it.
        if (always || shared.logged++ < kMaxLogLines)
            shared.Log("match " + std::to_string(id) + ": " + line);
    }

    void Complete()
    {
        outcome = Outcome::Completed;
        ++result.completed;
        // A differing pair still counts as completed; it shows up only in replaysDiffer.
        if (host->replay != join->replay)
        {
            ++result.replaysDiffer;
            Say("the two replays differ");
        }
    }

    void Lose(const std::string& reason)
    {
        // Both sides may report the end of the same match; only the first reason is counted and
        // logged.
        if (outcome != Outcome::Running)
            return;
        outcome = Outcome::Lost;
        ++result.lost;
        Say("lost: " + reason, true);
    }

    int id;
    Shared& shared;
    const LoadRun::Options& options;
    // Belongs to the worker and is shared by its matches, which all run on that one thread, so no
    // lock is needed.
    LoadRun::Result& result;
    std::unique_ptr<Side> host;
    std::unique_ptr<Side> join;
    Outcome outcome = Outcome::Running;
    QElapsedTimer age;
};

// One thread's share of the match slots, on its own event loop.
class Worker
{
public:
    Worker(Shared& shared, std::vector<int> places) : shared(shared), places(std::move(places)) {}

    // Must run on the worker's thread: the loop and the timers are created here and so belong to
    // it.
    void Run()
    {
        const LoadRun::Options& options = shared.options;
        QEventLoop loop;
        clock.start();
        for (const int i : places)
        {
            auto slot = std::make_unique<Slot>();
            Slot* s = slot.get();
            // Qt's default coarse timers may be off by about 5 %, which would blur the tick pace.
            s->ticks.setTimerType(Qt::PreciseTimer);
            s->ticks.setInterval(options.intervalMs);
            QObject::connect(&s->ticks, &QTimer::timeout, [this, s, &loop] { Pump(*s, loop); });
            // The place is numbered across all workers, so the ramp is even for the whole run: of
            // 10 matches, place 3 starts after 1500 ms.
            QTimer::singleShot(i * kRampMs / options.matches, &loop, [this, s] { Start(*s); });
            matchSlots.push_back(std::move(slot));
        }
        if (!matchSlots.empty())
            loop.exec();
        // Done here, while the loop still exists and on the thread that owns the timers, rather
        // than left to the Worker's destructor on the calling thread.
        matchSlots.clear();
        // The path names whichever thread reads it, so the worker has to ask for itself, after its
        // work is done. -1 marks both times as unknown.
        if (!LoadRun::SchedulerTimes(QStringLiteral("/proc/thread-self/schedstat"), result.ranS,
                                     result.waitedS))
            result.ranS = result.waitedS = -1.0;
    }

    LoadRun::Result result;
    // Each worker keeps up to the full verify count, since it can't know how many the others will
    // have; Run trims the total.
    std::vector<std::vector<std::uint8_t>> toVerify;

private:
    struct Slot
    {
        std::unique_ptr<Match> match;
        QTimer ticks;
    };

    void Start(Slot& slot)
    {
        slot.match = std::make_unique<Match>(shared.nextId++, shared, result);
        ++result.started;
        ++running;
        ++shared.underWay;
        slot.ticks.start();
    }

    // One timer tick of a slot. Once the match has ended it stops the timer, updates the counts,
    // may keep the replay, and leaves the clean-up to a queued call.
    void Pump(Slot& slot, QEventLoop& loop)
    {
        slot.match->Pump();
        if (slot.match->GetOutcome() == Match::Outcome::Running)
            return;
        slot.ticks.stop();
        --shared.underWay;
        ++shared.ended;
        if (slot.match->GetOutcome() == Match::Outcome::Completed &&
            static_cast<int>(toVerify.size()) < shared.options.verify)
            toVerify.push_back(slot.match->TakeReplay());
        // Not inside its own timer's signal.
        QTimer::singleShot(0, &loop,
                           [this, s = &slot, &loop]
                           {
                               // The old match and its connections go before a new one starts in
                               // the slot. After the duration no slot is refilled, and the
                               // worker's last match to end stops the loop.
                               s->match.reset();
                               --running;
                               if (clock.elapsed() < shared.options.durationMs)
                                   Start(*s);
                               else if (running == 0)
                                   loop.quit();
                           });
    }

    Shared& shared;
    std::vector<int> places;
    std::vector<std::unique_ptr<Slot>> matchSlots;
    QElapsedTimer clock;
    int running = 0;
};

} // namespace

LoadRun::Result LoadRun::Run(const Options& options)
{
    Shared shared(options, GoldenHash());
    // No more threads than matches, so none is idle: 8 cores and 3 matches give 3. The inner max
    // keeps the upper bound from falling below the lower one.
    const int threads = std::clamp(options.threads > 0 ? options.threads : QThread::idealThreadCount(), 1,
                                   std::max(options.matches, 1));
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::unique_ptr<QThread>> running;
    for (int w = 0; w < threads; ++w)
    {
        std::vector<int> places;
        // Deals the places out in turn: with 10 matches and 4 threads, worker 0 gets 0, 4 and 8,
        // and worker 1 gets 1, 5 and 9.
        for (int i = w; i < options.matches; i += threads)
            places.push_back(i);
        workers.push_back(std::make_unique<Worker>(shared, std::move(places)));
        running.emplace_back(QThread::create([worker = workers.back().get()] { worker->Run(); }));
        running.back()->start();
    }
    QElapsedTimer clock;
    clock.start();
    // A line now and then, so a slow run shows it is still going.
    qint64 next = kProgressMs;
    for (const std::unique_ptr<QThread>& thread : running)
    {
        // Threads are awaited one after another against a common deadline. A wait that times out
        // prints a line and goes on with the same thread.
        while (!thread->wait(QDeadlineTimer(std::max<qint64>(0, next - clock.elapsed()))))
        {
            next += kProgressMs;
            shared.Log(std::to_string(clock.elapsed() / 1000) + " s: " + std::to_string(shared.underWay) +
                       " matches under way, " + std::to_string(shared.ended) + " ended, " +
                       std::to_string(shared.ticks) + " ticks relayed");
        }
    }

    Result result;
    // Taken before the replays are played again, so that verifying does not lengthen the measured
    // run.
    result.wallMs = clock.elapsed();
    std::vector<std::vector<std::uint8_t>> toVerify;
    for (const std::unique_ptr<Worker>& worker : workers)
    {
        const Result& r = worker->result;
        result.started += r.started;
        result.completed += r.completed;
        result.lost += r.lost;
        result.replaysDiffer += r.replaysDiffer;
        result.dropped += r.dropped;
        // One worker's unknown time makes the sum unknown, and -1 then sticks for the rest of the
        // loop.
        result.ranS = r.ranS < 0.0 || result.ranS < 0.0 ? -1.0 : result.ranS + r.ranS;
        result.waitedS = r.waitedS < 0.0 || result.waitedS < 0.0 ? -1.0 : result.waitedS + r.waitedS;
        result.delaysMs.insert(result.delaysMs.end(), r.delaysMs.begin(), r.delaysMs.end());
        result.arrivedAtS.insert(result.arrivedAtS.end(), r.arrivedAtS.begin(), r.arrivedAtS.end());
        for (std::vector<std::uint8_t>& bytes : worker->toVerify)
        {
            if (static_cast<int>(toVerify.size()) < options.verify)
                toVerify.push_back(std::move(bytes));
        }
    }
    // Played one at a time on the calling thread, after the load has ended, so this work can't
    // disturb the delays.
    for (const std::vector<std::uint8_t>& bytes : toVerify)
    {
        MatchRecord record;
        std::string error;
        const bool read = ReplayFile::Decode(bytes.data(), bytes.size(), record, error);
        const CReplayVerifier::Result verified =
            read ? CReplayVerifier::Run(record) : CReplayVerifier::Result{};
        ++result.verified;
        if (!verified.matches)
        {
            ++result.verifyFailed;
            shared.Log("a replay does not verify: " + (read ? verified.reason : error));
        }
    }
    return result;
}

bool LoadRun::SchedulerTimes(const QString& schedstat, double& ranS, double& waitedS)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Nanoseconds on a processor, nanoseconds waiting in its run queue, time slices.
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    bool ran = false;
    bool waited = false;
    if (fields.size() >= 2)
    {
        ranS = static_cast<double>(fields[0].toLongLong(&ran)) / 1e9;
        waitedS = static_cast<double>(fields[1].toLongLong(&waited)) / 1e9;
    }
    // Unparsable fields leave zeros in the outputs, so callers must go by this result and not by
    // the values.
    return ran && waited;
}

float LoadRun::Quantile(std::vector<float>& values, double q)
{
    if (values.empty())
        return 0.0f;
    std::sort(values.begin(), values.end());
    // Takes the nearest rank without interpolating: for 10 values, q 0.99 gives 9.41, hence index
    // 9, the largest. The caller's vector stays sorted afterwards, so its last element is the
    // maximum.
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}
