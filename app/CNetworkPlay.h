#pragma once

#include "CommandSource.h"
#include "ConnectionPlan.h"
#include "DueTicks.h"
#include "LockstepSession.h"
#include "LockstepWorld.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class CGameInput;
class CGameWorld;
class CMatchRecorder;
class Transport;
struct TickCommand;

// What a network match needs of the window it plays in, and no more.
struct NetworkWindow
{
    CGameWorld& world;
    CGameInput& input;
    CMatchRecorder& recorder;
    // Reads the keys held now, once a timer tick.
    std::function<void()> readKeys;
    // The local player's keys and events for one tick.
    std::function<void(TickCommand& command)> collectInput;
};

// "Player 1 vs Player 2 over the network" in the dialog: the link, the
// lockstep session, and what the window shows of them. This machine's
// player gives its keys, mouse and Enter only in its own turns (the views
// are locked in the other's); Pause and Start/Reset become requests there.
class CNetworkPlay : public CommandSource
{
public:
    CNetworkPlay(NetworkWindow window, ConnectionPlan plan, const QString& name, std::uint64_t goldenHash);
    ~CNetworkPlay() override;

    // Listens or connects; false with a reason.
    bool Open(std::string& error);
    // The dialog's timer tick, in place of the players' own.
    void PlayTick();
    // The player's own input, asked by the session in this machine's turns.
    void AddInput(CGameWorld& world, TickCommand& command) override;
    // Start/Reset or Pause pressed.
    void Press(CommandType type);
    // Exit: the other machine is told.
    void Quit();

    bool Connected() const;
    bool Ended() const { return session->GetPhase() == LockstepSession::Phase::Ended; }
    // This machine sequences the next tick (its player's turn, or the host between matches).
    bool LocalTurn() const { return session->Sequencing(); }
    bool Hosting() const { return plan.role == Protocol::Role::Host; }
    // The player at this machine: 1 (the host) or 2.
    int LocalPlayer() const { return session->LocalPlayer(); }
    // This machine's addresses with the port (direct), best first.
    QStringList Addresses() const;
    // What the other player needs: the invite, its address the first of
    // Addresses or the broker.
    QString InviteText() const;
    // A player's name (1: the host), empty when it has none.
    std::wstring Name(int player) const;
    QString StatusLine() const { return QString::fromStdString(session->StatusLine()); }

private:
    void OnEnded();

    NetworkWindow window;
    ConnectionPlan plan;
    LockstepWorld game;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<LockstepSession> session;
    std::unique_ptr<DueTicks> dueTicks;
    QString ownName;
    QElapsedTimer sinceTick;
    QString shownStatus;
    bool playingShown = false;
    bool startPending = false;
};
