#include "LockstepSession.h"

#include "Rejoin.h"
#include "Transport.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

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

Role Other(Role role)
{
    return role == Role::Host ? Role::Join : Role::Host;
}

Message Of(MessageType type, std::uint32_t tick = 0)
{
    Message m;
    m.type = type;
    m.tick = tick;
    return m;
}

} // namespace

LockstepSession::LockstepSession(LockstepGame& game, Transport& transport, Options o)
    : game(game), transport(transport), options(std::move(o)),
      envelope(options.secret, options.role, Rejoin::FirstFrameNumber(options.role)),
      rejoin(options.role, options.version, options.goldenHash),
      summary(
          [this](const std::string& line)
          {
              if (onLog)
                  onLog(line);
          })
{
    ownId = QRandomGenerator::system()->generate64();
    transport.SetHandlers({[this](const std::uint8_t* data, std::size_t size) { OnFrame(data, size); },
                           [this](bool up) { OnLink(up); },
                           [this](const std::string& line) { summary.Add(line, Now()); },
                           [this](const std::string& reason) { End(reason); },
                           [this](const std::uint8_t* data, std::size_t size) { return Vet(data, size); }});
    game.UseStartTimes([this] { return startTime + clock / 1000; });
    lastHeard = Now();
    createdAt = lastHeard;
}

LockstepSession::~LockstepSession()
{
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

Message LockstepSession::Refusal(RefuseReason reason)
{
    Message refuse = Of(MessageType::Refuse);
    refuse.reason = static_cast<std::uint8_t>(reason);
    return refuse;
}

Transport::Verdict LockstepSession::Refuse(RefuseReason reason)
{
    return {Transport::Verdict::Kind::Refuse, envelope.Seal(Encode(Refusal(reason)))};
}

Transport::Verdict LockstepSession::Vet(const std::uint8_t* data, std::size_t size)
{
    using Kind = Transport::Verdict::Kind;
    std::vector<std::uint8_t> bytes;
    std::string error;
    Message m;
    bool fresh = false;
    if (phase == Phase::Ended || !envelope.Check(data, size, bytes, fresh, error) ||
        !Decode(bytes.data(), bytes.size(), m, error) || m.type != MessageType::Hello ||
        m.role != Other(options.role))
        return {Kind::Ignore, {}};
    if (m.version != options.version || m.goldenHash != options.goldenHash)
    {
        summary.Add("refused a player who runs a different version", Now());
        return Refuse(RefuseReason::DifferentVersion);
    }
    if (peerId != 0 && m.peerId != peerId)
    {
        // Our player restarted (a new life numbers its frames above the old
        // one's): it takes the seat once the old link is silent.
        if (fresh && rejoin.IsRestart(m, peerId, started, phase == Phase::Reconnecting))
            return {Kind::Accept, {}};
        summary.Add("refused a third machine: the seat is taken", Now());
        return Refuse(RefuseReason::Busy);
    }
    // Our peer's hello sent again by someone who saw it wins nothing.
    if (!fresh)
        return {Kind::Ignore, {}};
    return {Kind::Accept, {}};
}

void LockstepSession::Readmit(const Message& m)
{
    Log(PeerLabel() + " rejoins at tick " + std::to_string(played));
    peerId = m.peerId;
    // What the old life sent and we have not played dies with it; the new
    // one plays on from our last tick.
    queue.clear();
    buffer.Restart();
    turns.ForgetTheirs();
    requests.ForgetPeers();
    peerPlayed = 0;
    peerQuit = false;
    quitAfter = 0;
}

void LockstepSession::End(const std::string& reason)
{
    if (phase == Phase::Ended)
        return;
    phase = Phase::Ended;
    endReason = reason;
    if (onLog)
        onLog("match ended: " + reason);
    if (onEnded)
        onEnded(reason);
}

void LockstepSession::OnLink(bool up)
{
    if (phase == Phase::Ended)
        return;
    if (up)
        SendHello();
    else if (onLog)
        onLog("link down");
}

void LockstepSession::OnFrame(const std::uint8_t* data, std::size_t size)
{
    if (phase == Phase::Ended)
        return;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!envelope.Open(data, size, bytes, error))
    {
        Drop(error);
        return;
    }
    Message m;
    if (!Decode(bytes.data(), bytes.size(), m, error))
    {
        Drop("message: " + error);
        return;
    }
    if (m.type == MessageType::Hello && peerId != 0 && m.peerId != peerId)
    {
        if (!rejoin.IsRestart(m, peerId, started, phase == Phase::Reconnecting))
        {
            Drop("a hello from a third machine");
            return;
        }
        Readmit(m);
    }
    lastHeard = Now();
    if (phase == Phase::Reconnecting)
    {
        phase = Phase::Playing;
        buffer.Restart();
        if (onLog)
            onLog("link back");
        AskResend(played + static_cast<std::uint32_t>(queue.size()) + 1);
    }
    OnMessage(m);
}

void LockstepSession::OnMessage(const Message& m)
{
    switch (m.type)
    {
    case MessageType::Hello:
        OnHello(m);
        break;
    case MessageType::Refuse:
        End(m.reason == static_cast<std::uint8_t>(RefuseReason::DifferentVersion)
                ? "the other player runs a different version"
                : "the host is already playing with someone else");
        break;
    case MessageType::Start:
        OnStart(m);
        break;
    case MessageType::Tick:
        OnTick(m);
        break;
    case MessageType::TurnHash:
        OnTurnHash(m.tick, m.hash);
        break;
    case MessageType::Request:
        if (!started)
            break;
        // Applied at this machine's next tick, or by the requester itself
        // once the turn is its own.
        requests.FromPeer(m.requestId, m.request);
        break;
    case MessageType::Echo:
        requests.Echoed(m.requestId);
        break;
    case MessageType::Quit:
        if (m.reason == static_cast<std::uint8_t>(QuitReason::Mismatch))
            End("the two machines disagree about the match; both replays are saved");
        else
        {
            peerQuit = true;
            quitAfter = m.tick;
        }
        break;
    case MessageType::ResendFrom:
        Resend(m.tick);
        break;
    case MessageType::Heartbeat:
        peerPlayed = std::max(peerPlayed, m.tick);
        break;
    }
}

void LockstepSession::OnHello(const Message& m)
{
    if (m.version != options.version || m.goldenHash != options.goldenHash)
    {
        Send(Refusal(RefuseReason::DifferentVersion));
        End("the other player runs a different version");
        return;
    }
    if (m.role != Other(options.role))
    {
        Drop("a hello from a machine in our own role");
        return;
    }
    peerId = m.peerId;
    // Shown in the window: control characters are left out.
    peerName.clear();
    for (const char c : m.name)
    {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            peerName += c;
    }
    if (options.role == Role::Host)
    {
        // Our own hello first: through a broker the ones sent before the
        // joiner arrived reached nobody, and the joiner shows our name.
        SendHello();
        if (!started)
            Begin(std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
        // Again on every hello: the joiner ignores it once it has begun.
        Message start = Of(MessageType::Start);
        start.startTime = startTime;
        start.start = initialState;
        Send(start);
        // How far the match is: a joiner that restarted catches up to here
        // before it plays a tick of its own.
        Send(Of(MessageType::Heartbeat, played));
    }
    if (started)
        AskResend(played + static_cast<std::uint32_t>(queue.size()) + 1);
}

void LockstepSession::OnStart(const Message& m)
{
    if (options.role != Role::Join || started)
        return;
    std::string error;
    if (!game.LoadStart(m.start, error))
    {
        End("the host's start state is damaged" + (error.empty() ? std::string() : ": " + error));
        return;
    }
    Begin(m.startTime);
}

void LockstepSession::Begin(std::int64_t start)
{
    if (options.role == Role::Host)
        initialState = game.SaveStart();
    started = true;
    startTime = start;
    phase = Phase::Playing;
    lastHeard = Now();
    clock = 0;
    if (onLog)
        onLog(options.role == Role::Host ? "playing with " + PeerLabel() : "joined " + PeerLabel());
}

void LockstepSession::OnTick(const Message& m)
{
    if (!started)
        return;
    const std::uint32_t expected = played + static_cast<std::uint32_t>(queue.size()) + 1;
    // In our own turn only what the peer already said it played may come
    // (our restarted machine catching up).
    if (m.tick >= expected && queue.empty() && Sequencing() && m.tick > peerPlayed)
    {
        Drop("tick " + std::to_string(m.tick) + " from the other machine in our own turn");
        return;
    }
    peerPlayed = std::max(peerPlayed, m.tick);
    if (m.tick < expected)
        return;
    if (m.tick > expected)
    {
        AskResend(expected);
        return;
    }
    const std::int64_t clockAfter = (queue.empty() ? clock : queue.back().clockAfter) + m.milliseconds;
    queue.push_back({m.tick, m.milliseconds, m.command, clockAfter});
    buffer.Arrived(Now(), clockAfter);
    if (onArrival)
        onArrival(m.tick);
}

void LockstepSession::OnTurnHash(std::uint32_t tick, std::uint64_t hash)
{
    peerPlayed = std::max(peerPlayed, tick);
    if (!turns.Theirs(tick, hash, played))
        Disagree(tick);
}

void LockstepSession::Disagree(std::uint32_t tick)
{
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
        if (options.role == Role::Join && t - createdAt > options.joinGiveUpMs)
        {
            End("no match with the host after " + std::to_string(options.joinGiveUpMs / 1000) + " s");
            return;
        }
        if (transport.Up() && t - lastSent >= kHelloMs)
            SendHello();
        return;
    }
    if (peerQuit && played >= quitAfter)
    {
        End(PeerLabel() + " left");
        return;
    }
    const std::int64_t silent = t - lastHeard;
    if (t > LostAt())
    {
        End("connection lost");
        return;
    }
    if (phase == Phase::Playing && (silent > options.silentAfterMs || !transport.Up()))
    {
        phase = Phase::Reconnecting;
        if (onLog)
            onLog("waiting for " + PeerLabel());
    }
    // What has come is played even while the link is quiet.
    PlayDue();
    if (phase == Phase::Reconnecting)
    {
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
    if ((!Sequencing() || CatchingUp()) && peerPlayed >= expected)
        AskResend(expected);
    if (phase == Phase::Playing && Sequencing() && !CatchingUp() && !peerQuit)
    {
        if (!queue.empty())
        {
            Drop(std::to_string(queue.size()) + " ticks the other machine sent past its turn");
            queue.clear();
        }
        Sequence(ms, local);
    }
    if (phase == Phase::Playing && Now() - lastSent >= kHeartbeatMs)
        Send(Of(MessageType::Heartbeat, played));
}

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

void LockstepSession::Sequence(std::int32_t ms, CommandSource* local)
{
    TickCommand command;
    const std::vector<std::uint32_t> echoes = requests.AddTo(command);
    if (!sentGameMode && options.role == Role::Host)
    {
        command.Add({CommandType::GameMode, kNetworkMode});
        sentGameMode = true;
    }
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
    const Role before = SequencerNow();
    const bool wasOver = game.MatchOver();
    clock += ms;
    // The step is the tick's, whatever this machine's clock says.
    TickCommand timed = command;
    timed.milliseconds = ms;
    TickCommand whole = game.Advance(timed);
    played = tick;
    if ((SequencerNow() != before || (game.MatchOver() && !wasOver)) && !turns.Ours(tick, game.Hash()))
        Disagree(tick);
    if (onTick)
        onTick(tick, sequenced);
    return whole;
}
