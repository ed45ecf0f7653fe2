/*
 * Runs one side of a two-player lockstep match. The timer's call plays ticks queued from the other
 * machine or, in this machine's own turn, makes a new one and sends it; both ways meet in one step
 * that advances the game, the match clock and the tick count. Frames arriving through the
 * transport's callbacks fill the queue and can change the phase. Ticks are numbered without gaps
 * on both sides and kept for resending. No tick is played before the match begins, and the ended
 * phase is final.
 */
#include "LockstepSession.h"

#include "Rejoin.h"
#include "Transport.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <optional>

using namespace Protocol;

namespace
{

// How often a quiet side says it is still there, and a side that has not met
// its peer says hello.
constexpr std::int64_t kHeartbeatMs = 250;
constexpr std::int64_t kHelloMs = 500;
// While the link stays silent, how often the transport is asked for a new one.
constexpr std::int64_t kRenewMs = 1500;
// Ticks played per timer tick at most when catching up.
constexpr int kMaxCatchUp = 200;
// The game-mode number a network match is recorded with.
constexpr float kNetworkMode = 3.0f;

} // namespace

LockstepSession::LockstepSession(LockstepGame& game, Transport& transport, Options o)
    : game(game), transport(transport), options(std::move(o)),
      envelope(options.secret, options.role, Rejoin::FirstFrameNumber(options.role)),
      rejoin(options.role, options.version, options.goldenHash),
      summary([this](const std::string& line) { Log(line); })
{
    ownId = QRandomGenerator::system()->generate64();
    transport.SetHandlers({[this](const std::uint8_t* data, std::size_t size) { OnFrame(data, size); },
                           [this](bool up) { OnLink(up); },
                           [this](const std::string& line) { summary.Add(line, Now()); },
                           [this](const std::string& reason) { End(reason); },
                           [this](const std::uint8_t* data, std::size_t size) { return Vet(data, size); },
                           [this](const std::uint8_t* data, std::size_t size) { return OnCopy(data, size); }});
    // The match clock adds up tick lengths, not local time, so both machines get the same second
    // at the same tick: 90500 ms into the session gives startTime + 90.
    game.UseStartTimes([this] { return startTime + clock / 1000; });
    lastHeard = Now();
    createdAt = lastHeard;
}

LockstepSession::~LockstepSession()
{
    // The callbacks capture this, so they are taken back before the session goes. The transport
    // and the game must therefore still be alive here.
    transport.SetHandlers({});
    game.UseStartTimes({});
}

std::int64_t LockstepSession::Now() const
{
    if (options.now)
        return options.now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Role LockstepSession::SequencerNow() const
{
    return game.PlayerToMove() == 1 ? Role::Host : Role::Join;
}

bool LockstepSession::Sequencing() const
{
    return started && SequencerNow() == options.role;
}

std::string LockstepSession::PeerLabel() const
{
    if (!peerName.empty())
        return peerName;
    return options.role == Role::Host ? "Player 2" : "Player 1";
}

std::string LockstepSession::StatusLine() const
{
    switch (phase)
    {
    case Phase::Connecting:
        return options.role == Role::Host ? "Waiting for " + PeerLabel() : "Connecting to " + PeerLabel();
    case Phase::Reconnecting:
    {
        // Rounded up, so the last millisecond still shows as 1 s.
        const std::int64_t left = (LostAt() - Now() + 999) / 1000;
        return "Waiting for " + PeerLabel() + " \u2014 reconnecting (" +
               std::to_string(std::max<std::int64_t>(left, 0)) + " s)";
    }
    case Phase::Ended:
        return endReason;
    case Phase::Playing:
        break;
    }
    return {};
}

void LockstepSession::Send(const Message& m)
{
    transport.Send(envelope.Seal(Encode(m)));
    lastSent = Now();
}

void LockstepSession::SendHello()
{
    Message hello = Of(MessageType::Hello, played);
    hello.version = options.version;
    hello.goldenHash = options.goldenHash;
    hello.role = options.role;
    hello.peerId = ownId;
    hello.name = options.name;
    Send(hello);
}

void LockstepSession::Drop(const std::string& reason)
{
    summary.Add("dropped " + reason, Now());
}

void LockstepSession::Log(const std::string& line)
{
    if (onLog)
        onLog(line);
}

// The first reason stands and later calls do nothing. The phase changes before onEnded runs, so a
// callback that calls back into the session finds it already ended.
void LockstepSession::End(const std::string& reason)
{
    if (phase == Phase::Ended)
        return;
    phase = Phase::Ended;
    endReason = reason;
    Log("match ended: " + reason);
    if (onEnded)
        onEnded(reason);
}

void LockstepSession::Begin(std::int64_t start)
{
    // Saved before the first tick is played, as the joiner loads these bytes and then counts from
    // tick 1 too.
    if (options.role == Role::Host)
        initialState = game.SaveStart();
    started = true;
    startTime = start;
    phase = Phase::Playing;
    lastHeard = Now();
    clock = 0;
    Log(options.role == Role::Host ? "playing with " + PeerLabel() : "joined " + PeerLabel());
}

void LockstepSession::Disagree(std::uint32_t tick)
{
    // Sent before End. The Mismatch reason makes the other machine stop at once, where an ordinary
    // quit lets it play on to the quitter's last tick.
    Message quit = Of(MessageType::Quit, played);
    quit.reason = static_cast<std::uint8_t>(QuitReason::Mismatch);
    Send(quit);
    End("the two machines disagree about the match at tick " + std::to_string(tick) +
        "; both replays are saved");
}

void LockstepSession::SendTurnHash()
{
    const std::optional<TurnCheck::TurnHash> unsent = turns.TakeUnsent();
    if (!unsent)
        return;
    Message turn = Of(MessageType::TurnHash, unsent->first);
    turn.hash = unsent->second;
    Send(turn);
}

void LockstepSession::Resend(std::uint32_t from)
{
    const std::int64_t t = Now();
    // Ticks are kept unsealed, so each resend is sealed anew like any other message.
    if (rejoin.Serve(from, t, [this](const Rejoin::Frame& bytes) { transport.Send(envelope.Seal(bytes)); }))
        lastSent = t;
}

void LockstepSession::AskResend(std::uint32_t from)
{
    if (rejoin.ShouldAsk(from, Now()))
        Send(Of(MessageType::ResendFrom, from));
}

void LockstepSession::Press(RequestKind kind)
{
    if (phase == Phase::Ended || !started)
        return;
    // The press is recorded even when it is also sent to the other machine: if the turn comes here
    // first, our own next tick can carry it.
    const std::uint32_t id = requests.Press(kind);
    if (!Sequencing())
    {
        Message request = Of(MessageType::Request);
        request.request = kind;
        request.requestId = id;
        Send(request);
    }
}

void LockstepSession::Quit()
{
    if (phase == Phase::Ended)
        return;
    // The tick number tells the other machine how far to play before it ends the match.
    Message quit = Of(MessageType::Quit, played);
    quit.reason = static_cast<std::uint8_t>(QuitReason::Left);
    Send(quit);
    End("you left the match");
}

void LockstepSession::Pump(std::int32_t ms, CommandSource* local)
{
    if (phase == Phase::Ended)
        return;
    const std::int64_t t = Now();
    summary.Flush(t);
    if (!started)
    {
        // Only a joiner gives up; the host has no time limit while it waits.
        if (options.role == Role::Join && t - createdAt > options.joinGiveUpMs)
        {
            End("no match with the host after " + std::to_string(options.joinGiveUpMs / 1000) + " s");
            return;
        }
        if (transport.Up() && t - lastSent >= kHelloMs)
            SendHello();
        return;
    }
    // The other player has left, but the ticks it played before that are still played here first,
    // so both sides stop at the same point.
    if (peerQuit && played >= quitAfter)
    {
        End(PeerLabel() + " left");
        return;
    }
    // With the default options a match pauses after 2 s without a valid frame and ends after 32 s.
    // A link known to be down pauses it at once.
    const std::int64_t silent = t - lastHeard;
    if (t > LostAt())
    {
        End("connection lost");
        return;
    }
    if (phase == Phase::Playing && (silent > options.silentAfterMs || !transport.Up()))
    {
        phase = Phase::Reconnecting;
        Log("waiting for " + PeerLabel());
    }
    // What has come is played even while the link is quiet.
    PlayDue();
    if (phase == Phase::Reconnecting)
    {
        // Silence alone decides, so a link that claims to be up but brings nothing is renewed too.
        if (silent > options.silentAfterMs && t - lastRenewed >= kRenewMs)
        {
            lastRenewed = t;
            transport.Renew();
        }
        if (transport.Up() && t - lastSent >= kHelloMs)
            SendHello();
        return;
    }
    // The other machine played ticks that never reached us (lost, or a
    // resend itself lost): ask again until they come.
    const std::uint32_t expected = played + static_cast<std::uint32_t>(queue.size()) + 1;
    // The expected tick is the first one neither played nor queued: with 40 played and 3 queued it
    // is 44, and a peer that reports 44 or more has sent something we lack.
    if ((!Sequencing() || CatchingUp()) && peerPlayed >= expected)
        AskResend(expected);
    if (phase == Phase::Playing && Sequencing() && !CatchingUp() && !peerQuit)
    {
        // Our next tick takes the number played + 1, which the front of the queue holds as well,
        // so the queue must be emptied first.
        if (!queue.empty())
        {
            Drop(std::to_string(queue.size()) + " ticks the other machine sent past its turn");
            queue.clear();
        }
        Sequence(ms, local);
    }
    // The time is read again because a tick may just have been sent. A heartbeat carries our tick
    // count, which lets the other machine notice ticks it missed.
    if (phase == Phase::Playing && Now() - lastSent >= kHeartbeatMs)
        Send(Of(MessageType::Heartbeat, played));
}

void LockstepSession::PlayArrived()
{
    if (phase != Phase::Ended && started && !OurTurn())
        PlayDue();
}

std::int64_t LockstepSession::MsUntilDue() const
{
    if (queue.empty() || phase == Phase::Ended || !started || OurTurn())
        return -1;
    const std::int64_t upTo = buffer.PlayableUpTo(Now());
    // A front tick that ends at 5000 ms on the match clock, with playback allowed up to 4970,
    // gives 30.
    return upTo >= queue.front().clockAfter ? 0 : queue.front().clockAfter - upTo;
}

// A tick is due once playback may reach the match time at its end. The limit is read once, and
// ticks beyond the catch-up maximum wait for the next call.
void LockstepSession::PlayDue()
{
    const std::int64_t upTo = buffer.PlayableUpTo(Now());
    for (int n = 0; n < kMaxCatchUp && !queue.empty() && phase != Phase::Ended; ++n)
    {
        const Queued next = queue.front();
        if (next.clockAfter > upTo)
            break;
        queue.pop_front();
        Play(next.tick, next.ms, next.command, false);
        Message tick = Of(MessageType::Tick, next.tick);
        tick.milliseconds = next.ms;
        tick.command = next.command;
        // The other machine's ticks are kept as well as our own, since a joiner that restarted
        // needs the match from its start.
        rejoin.Keep(tick.tick, Encode(tick));
        SendTurnHash();
        if (Sequencing() && !CatchingUp())
        {
            // The turn came back to us; the other side's clock is no guide now.
            buffer.Restart();
            break;
        }
    }
}

// The order counts: the tick is played first, because the game may add events to it, then sent as
// played, then followed by the turn's hash and the echoes for the requests it carried.
void LockstepSession::Sequence(std::int32_t ms, CommandSource* local)
{
    TickCommand command;
    const std::vector<std::uint32_t> echoes = requests.AddTo(command);
    // Goes out once, in the first tick the host sequences.
    if (!sentGameMode && options.role == Role::Host)
    {
        command.Add({CommandType::GameMode, kNetworkMode});
        sentGameMode = true;
    }
    // Without a local source the tick is still made, with no keys and only the requests and game
    // mode added above.
    if (local)
    {
        TickCommand mine;
        game.AddLocalInput(*local, mine);
        command.keys = mine.keys;
        for (int i = 0; i < mine.eventCount; ++i)
        {
            // Who plays is settled for the whole session.
            if (mine.events[i].type != CommandType::GameMode)
                command.Add(mine.events[i]);
        }
    }
    Message tick = Of(MessageType::Tick, played + 1);
    // At least 1 ms, so each tick moves the match clock forward.
    tick.milliseconds = std::clamp(ms, 1, Protocol::kMaxTickMilliseconds);
    // The whole input, events a window applied between ticks included.
    tick.command = Play(tick.tick, tick.milliseconds, command, true);
    std::vector<std::uint8_t> bytes = Encode(tick);
    Send(tick);
    rejoin.Keep(tick.tick, std::move(bytes));
    SendTurnHash();
    for (const std::uint32_t id : echoes)
    {
        Message echo = Of(MessageType::Echo, tick.tick);
        echo.requestId = id;
        Send(echo);
    }
}

TickCommand LockstepSession::Play(std::uint32_t tick, std::int32_t ms, const TickCommand& command,
                                  bool sequenced)
{
    // Both are read before the game advances, to see afterwards whether this tick passed the turn
    // or ended the match.
    const Role before = SequencerNow();
    const bool wasOver = game.MatchOver();
    // Moved on before the game advances: a match that starts within this tick asks for its start
    // time then, and both machines must give the same answer.
    clock += ms;
    // The step is the tick's, whatever this machine's clock says.
    TickCommand timed = command;
    timed.milliseconds = ms;
    TickCommand whole = game.Advance(timed);
    // Set before the hash check, as the quit message sent on a mismatch carries this number.
    played = tick;
    // Hashes are taken only when the sequencer changes or the match has just ended, which falls on
    // the same tick on both machines while they agree.
    if ((SequencerNow() != before || (game.MatchOver() && !wasOver)) && !turns.Ours(tick, game.Hash()))
        Disagree(tick);
    if (onTick)
        onTick(tick, sequenced);
    return whole;
}
