#include "LockstepSession.h"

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
// Between two requests for the same resend, and two resends served (of any
// start), and the most ticks one resend carries: a peer asking for the whole
// match again and again gets it a piece at a time, at a bounded rate. The
// asker asks again from where the piece ended.
constexpr std::int64_t kResendAskMs = 200;
constexpr std::int64_t kResendServeMs = 100;
constexpr std::size_t kMaxResendTicks = 400;
// Ticks played per timer tick at most when catching up.
constexpr int kMaxCatchUp = 200;
// Ticks kept for a resend and a rejoin: a whole match of 25 ms ticks for far
// longer than one is played.
constexpr std::size_t kMaxKept = 1000000;
// The game-mode number a network match is recorded with.
constexpr float kNetworkMode = 3.0f;

Role Other(Role role)
{
    return role == Role::Host ? Role::Join : Role::Host;
}

CommandType RequestCommand(RequestKind kind)
{
    return kind == RequestKind::Pause ? CommandType::Pause : CommandType::StartReset;
}

// The joiner may be restarted mid-match: each life numbers its frames from
// the wall clock's microseconds, above every frame an earlier life sent, so
// the host takes the new life's frames and still refuses the old one's.
std::uint64_t FirstFrameNumber(Role role)
{
    if (role == Role::Host)
        return 1;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return static_cast<std::uint64_t>(std::max<std::int64_t>(us, 1));
}

} // namespace

LockstepSession::LockstepSession(LockstepGame& game, Transport& transport, Options o)
    : game(game), transport(transport), options(std::move(o)),
      envelope(options.secret, options.role, FirstFrameNumber(options.role)), summary(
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
    Message hello;
    hello.type = MessageType::Hello;
    hello.version = options.version;
    hello.goldenHash = options.goldenHash;
    hello.role = options.role;
    hello.peerId = ownId;
    hello.tick = played;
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

Transport::Verdict LockstepSession::Refusal(RefuseReason reason)
{
    Message refuse;
    refuse.type = MessageType::Refuse;
    refuse.reason = static_cast<std::uint8_t>(reason);
    return {Transport::Verdict::Kind::Refuse, envelope.Seal(Encode(refuse))};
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
        return Refusal(RefuseReason::DifferentVersion);
    }
    if (peerId != 0 && m.peerId != peerId)
    {
        // Our player restarted (a new life numbers its frames above the old
        // one's): it takes the seat once the old link is silent.
        if (IsRejoin(m) && fresh && phase == Phase::Reconnecting)
            return {Kind::Accept, {}};
        summary.Add("refused a third machine: the seat is taken", Now());
        return Refusal(RefuseReason::Busy);
    }
    // Our peer's hello sent again by someone who saw it wins nothing.
    if (!fresh)
        return {Kind::Ignore, {}};
    return {Kind::Accept, {}};
}

bool LockstepSession::IsRejoin(const Message& m) const
{
    // The invite's secret, which signed it, proves it is our player.
    return options.role == Role::Host && started && m.type == MessageType::Hello && m.role == Role::Join &&
           m.version == options.version && m.goldenHash == options.goldenHash && m.peerId != peerId &&
           m.tick == 0;
}

void LockstepSession::Rejoin(const Message& m)
{
    Log(PeerLabel() + " rejoins at tick " + std::to_string(played));
    peerId = m.peerId;
    // What the old life sent and we have not played dies with it; the new
    // one plays on from our last tick.
    queue.clear();
    buffer.Restart();
    peerHashes.clear();
    peerRequests.clear();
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
        if (!IsRejoin(m) || phase != Phase::Reconnecting)
        {
            Drop("a hello from a third machine");
            return;
        }
        Rejoin(m);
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
        if (std::find_if(peerRequests.begin(), peerRequests.end(),
                         [&m](const auto& r) { return r.first == m.requestId; }) == peerRequests.end())
            peerRequests.push_back({m.requestId, m.request});
        break;
    case MessageType::Echo:
        std::erase_if(ownRequests, [&m](const auto& r) { return r.first == m.requestId; });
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
        Message refuse;
        refuse.type = MessageType::Refuse;
        refuse.reason = static_cast<std::uint8_t>(RefuseReason::DifferentVersion);
        Send(refuse);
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
        Message start;
        start.type = MessageType::Start;
        start.startTime = startTime;
        start.start = initialState;
        Send(start);
        // How far the match is: a joiner that restarted catches up to here
        // before it plays a tick of its own.
        Message beat;
        beat.type = MessageType::Heartbeat;
        beat.tick = played;
        Send(beat);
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
    const auto own = ownHashes.find(tick);
    if (own == ownHashes.end())
    {
        // Kept until this machine plays that tick; a few turns at most.
        if (tick > played && peerHashes.size() < 64)
            peerHashes[tick] = hash;
        return;
    }
    if (own->second != hash)
    {
        Message quit;
        quit.type = MessageType::Quit;
        quit.reason = static_cast<std::uint8_t>(QuitReason::Mismatch);
        quit.tick = played;
        Send(quit);
        End("the two machines disagree about the match at tick " + std::to_string(tick) +
            "; both replays are saved");
    }
}

void LockstepSession::SendTurnHash()
{
    if (!turnHash)
        return;
    Message turn;
    turn.type = MessageType::TurnHash;
    turn.tick = turnHash->first;
    turn.hash = turnHash->second;
    turnHash.reset();
    Send(turn);
}

void LockstepSession::AskResend(std::uint32_t from)
{
    const std::int64_t t = Now();
    if (from == resendAskedFrom && t - lastResendAsked < kResendAskMs)
        return;
    resendAskedFrom = from;
    lastResendAsked = t;
    Message ask;
    ask.type = MessageType::ResendFrom;
    ask.tick = from;
    Send(ask);
}

void LockstepSession::Resend(std::uint32_t from)
{
    const std::int64_t t = Now();
    if (t - lastResendServed < kResendServeMs)
        return;
    lastResendServed = t;
    auto it = std::lower_bound(history.begin(), history.end(), from,
                               [](const auto& entry, std::uint32_t tick) { return entry.first < tick; });
    for (std::size_t n = 0; it != history.end() && n < kMaxResendTicks; ++it, ++n)
        transport.Send(envelope.Seal(it->second));
    lastSent = t;
}

void LockstepSession::Press(RequestKind kind)
{
    if (phase == Phase::Ended || !started)
        return;
    const std::uint32_t id = nextRequestId++;
    ownRequests.push_back({id, kind});
    if (!Sequencing())
    {
        Message request;
        request.type = MessageType::Request;
        request.request = kind;
        request.requestId = id;
        Send(request);
    }
}

void LockstepSession::Quit()
{
    if (phase == Phase::Ended)
        return;
    Message quit;
    quit.type = MessageType::Quit;
    quit.reason = static_cast<std::uint8_t>(QuitReason::Left);
    quit.tick = played;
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
    {
        Message beat;
        beat.type = MessageType::Heartbeat;
        beat.tick = played;
        Send(beat);
    }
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
        Message tick;
        tick.type = MessageType::Tick;
        tick.tick = next.tick;
        tick.milliseconds = next.ms;
        tick.command = next.command;
        Keep(tick.tick, Encode(tick));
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
    std::vector<std::uint32_t> echoes;
    for (const auto& [id, kind] : ownRequests)
        command.Add({RequestCommand(kind)});
    ownRequests.clear();
    for (const auto& [id, kind] : peerRequests)
    {
        command.Add({RequestCommand(kind)});
        echoes.push_back(id);
    }
    peerRequests.clear();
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
    Message tick;
    tick.type = MessageType::Tick;
    tick.tick = played + 1;
    tick.milliseconds = std::clamp(ms, 1, Protocol::kMaxTickMilliseconds);
    // The whole input, events a window applied between ticks included.
    tick.command = Play(tick.tick, tick.milliseconds, command, true);
    std::vector<std::uint8_t> bytes = Encode(tick);
    Send(tick);
    Keep(tick.tick, std::move(bytes));
    SendTurnHash();
    for (const std::uint32_t id : echoes)
    {
        Message echo;
        echo.type = MessageType::Echo;
        echo.requestId = id;
        echo.tick = tick.tick;
        Send(echo);
    }
}

void LockstepSession::Keep(std::uint32_t tick, std::vector<std::uint8_t> bytes)
{
    if (history.size() >= kMaxKept)
        history.pop_front();
    history.push_back({tick, std::move(bytes)});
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
    if (SequencerNow() != before || (game.MatchOver() && !wasOver))
    {
        const std::uint64_t hash = game.Hash();
        ownHashes[tick] = hash;
        turnHash = {tick, hash};
        const auto peer = peerHashes.find(tick);
        if (peer != peerHashes.end())
        {
            const std::uint64_t theirs = peer->second;
            peerHashes.erase(peer);
            OnTurnHash(tick, theirs);
        }
        // Old turns are settled.
        while (ownHashes.size() > 64)
            ownHashes.erase(ownHashes.begin());
    }
    if (onTick)
        onTick(tick, sequenced);
    return whole;
}
