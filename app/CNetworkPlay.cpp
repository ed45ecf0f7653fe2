#include "CNetworkPlay.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CMatchRecorder.h"
#include "DirectTransport.h"
#include "GameConstants.h"
#include "LocalAddresses.h"
#include "StatusText.h"
#include "Transport.h"


#include <cstdio>

namespace
{
// A window stalled longer than this (a dragged window, a suspended laptop)
// does not make one giant step for both machines.
constexpr qint64 kLongestTick = 250;
} // namespace

CNetworkPlay::CNetworkPlay(NetworkWindow networkWindow, ConnectionPlan connection, const QString& name,
                           std::uint64_t goldenHash)
    : window(std::move(networkWindow)), plan(std::move(connection)),
      game(window.world, window.input, window.recorder), transport(plan.CreateTransport()), ownName(name)
{
    LockstepSession::Options options;
    options.role = plan.role;
    options.secret = plan.Secret();
    options.name = name.toStdString();
    options.goldenHash = goldenHash;
    session = std::make_unique<LockstepSession>(game, *transport, options);
    session->onLog = [](const std::string& line)
    {
        std::fprintf(stderr, "jaxo: network: %s\n", line.c_str());
    };
    session->onEnded = [this](const std::string&)
    {
        OnEnded();
    };
    dueTicks = std::make_unique<DueTicks>(*session);
    session->onArrival = [this](std::uint32_t)
    {
        dueTicks->Arm();
    };
    // The host's player pressed Start to get here: the match begins when the
    // other player arrives.
    startPending = plan.role == Protocol::Role::Host;
}

CNetworkPlay::~CNetworkPlay()
{
    dueTicks.reset();
    session.reset();
    transport.reset();
}

bool CNetworkPlay::Open(std::string& error)
{
    return transport->Open(error);
}

bool CNetworkPlay::Connected() const
{
    return session->GetPhase() != LockstepSession::Phase::Connecting;
}

void CNetworkPlay::PlayTick()
{
    window.readKeys();
    const qint64 elapsed = sinceTick.isValid() ? sinceTick.restart() : kTickMilliseconds;
    if (!sinceTick.isValid())
        sinceTick.start();
    if (startPending && session->GetPhase() == LockstepSession::Phase::Playing)
    {
        startPending = false;
        session->Press(Protocol::RequestKind::StartReset);
    }
    session->Pump(static_cast<std::int32_t>(std::clamp<qint64>(elapsed, 1, kLongestTick)), this);
    dueTicks->Arm();
    const QString status = StatusLine();
    if (status != shownStatus)
    {
        shownStatus = status;
        playingShown = false;
        if (!status.isEmpty())
            SetStatusText(status.toStdWString());
    }
    // The waiting line would otherwise stay up through the match; shown
    // once the match runs here, after the game's own line for its start.
    if (status.isEmpty() && !playingShown && window.world.MatchRunning())
    {
        playingShown = true;
        const int other = LocalPlayer() == 1 ? 2 : 1;
        const std::wstring name = Name(other);
        SetStatusText(L"Playing with " + (name.empty() ? L"Player " + std::to_wstring(other) : name));
    }
}

void CNetworkPlay::AddInput(CGameWorld&, TickCommand& command)
{
    window.collectInput(command);
}

void CNetworkPlay::Press(CommandType type)
{
    if (type == CommandType::Pause)
        session->Press(Protocol::RequestKind::Pause);
    else if (type == CommandType::StartReset)
        session->Press(Protocol::RequestKind::StartReset);
}

void CNetworkPlay::Quit()
{
    session->Quit();
}

void CNetworkPlay::OnEnded()
{
    // The match under way is saved as it stands: one more tick, with Reset,
    // ends its record and leaves the window between matches.
    if (window.world.MatchRunning())
    {
        TickCommand reset;
        reset.Add({CommandType::StartReset});
        window.input.ApplyTick(reset);
        window.recorder.AfterTick();
    }
    SetStatusText(StatusLine().toStdWString());
}

std::wstring CNetworkPlay::Name(int player) const
{
    if (player == session->LocalPlayer())
        return ownName.toStdWString();
    return QString::fromStdString(session->PeerName()).toStdWString();
}

QStringList CNetworkPlay::Addresses() const
{
    auto* direct = dynamic_cast<DirectTransport*>(transport.get());
    return direct ? LocalAddresses(direct->Port()) : QStringList();
}

QString CNetworkPlay::InviteText() const
{
    return plan.Invite(plan.ThroughBroker() ? QString() : Addresses().value(0));
}
