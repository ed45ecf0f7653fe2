#include "LockstepSession.h"

#include "Rejoin.h"
#include "Transport.h"

#include <algorithm>
#include <chrono>

using namespace Protocol;

// What arrives from the other machine: connections to vet, frames and the
// messages in them.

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

void LockstepSession::OnLink(bool up)
{
    if (phase == Phase::Ended)
        return;
    if (up)
        SendHello();
    else
        Log("link down");
}

void LockstepSession::OnFrame(const std::uint8_t* data, std::size_t size)
{
    if (phase == Phase::Ended)
        return;
    std::vector<std::uint8_t> bytes;
    std::uint64_t number = 0;
    std::string error;
    if (envelope.Read(data, size, bytes, number, error) && number > streamNewest)
    {
        streamNewest = number;
        if (number <= envelope.LastOpened())
            return;
    }
    Take(data, size);
}

bool LockstepSession::OnCopy(const std::uint8_t* data, std::size_t size)
{
    if (phase == Phase::Ended || !started || peerId == 0)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint64_t number = 0;
    std::string error;
    Message m;
    if (!envelope.Read(data, size, bytes, number, error))
    {
        Drop("a copy: " + error);
        return false;
    }
    const std::uint64_t last = envelope.LastOpened();
    // A hello, the start and the endings change who plays or whether: they
    // come by the stream alone.
    if (number == last + 1 && Decode(bytes.data(), bytes.size(), m, error) &&
        (m.type == MessageType::Tick || m.type == MessageType::TurnHash || m.type == MessageType::Echo ||
         m.type == MessageType::Request || m.type == MessageType::ResendFrom ||
         m.type == MessageType::Heartbeat))
        Take(data, size);
    // Copies of frames already read, and those the stream must bring
    // first, are dropped without a word: most copies are one or the other.
    return number >= last;
}

void LockstepSession::Take(const std::uint8_t* data, std::size_t size)
{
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
        Log("link back");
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
