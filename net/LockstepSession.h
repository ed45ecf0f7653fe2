#pragma once

#include "Envelope.h"
#include "LockstepGame.h"
#include "LogSummary.h"
#include "PlaybackBuffer.h"
#include "PressRequests.h"
#include "Protocol.h"
#include "Rejoin.h"
#include "Transport.h"
#include "TurnCheck.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CommandSource;

// Two machines playing one match in lockstep on the command stream. Each
// tick has one sequencer: the player whose turn it is, the host in Idle and
// GameOver, so it changes at a turn's end on the same tick on both
// machines. The sequencer ticks at its own pace with its player's input;
// the other machine plays the same ticks behind a small buffer, exactly as
// a replay plays, and its player's keys and aim are not used (the close-up
// shows what the sequencer sees). Pause and Start/Reset from the passive
// side are requests the sequencer applies at its next tick. Both hash the
// world at every turn's end and compare; the match stops on a mismatch.
//
// Each tick's world step is the tick's milliseconds, whatever the local
// clock says, so both worlds measure the same steps. The session sees the
// game only through LockstepGame.
class LockstepSession
{
public:
    struct Options
    {
        Protocol::Role role = Protocol::Role::Host;
        // The key every message is signed with (the invite's secret).
        std::vector<std::uint8_t> secret;
        std::string name;
        std::uint16_t version = Protocol::kVersion;
        std::uint64_t goldenHash = 0;
        // Silence that pauses the match; the window it then has to come
        // back in (a cut just shorter than the window still resumes).
        int silentAfterMs = 2000;
        int lostAfterMs = 30000;
        // A joiner whose match has not begun by then gives up.
        int joinGiveUpMs = 60000;
        // The local monotonic clock in ms; empty: the steady clock.
        std::function<std::int64_t()> now;
    };

    enum class Phase
    {
        // Waiting for the other player (and the host's start).
        Connecting,
        Playing,
        // The link went quiet; the match waits for it.
        Reconnecting,
        Ended,
    };

    LockstepSession(LockstepGame& game, Transport& transport, Options options);
    ~LockstepSession();
    LockstepSession(const LockstepSession&) = delete;
    LockstepSession& operator=(const LockstepSession&) = delete;

    // Call on every timer tick with the length this machine would tick now.
    // Plays the ticks that are due; when this machine sequences, asks local
    // for its player's input and plays one tick of ms.
    void Pump(std::int32_t ms, CommandSource* local);
    // Plays the other machine's ticks that are due by now, between two
    // Pumps: a driver that calls it when MsUntilDue says spares them the
    // wait for its next timer tick. Never sequences.
    void PlayArrived();
    // Until the other machine's next queued tick may be played (ms; -1:
    // none is queued).
    std::int64_t MsUntilDue() const;
    // The local player pressed Pause or Start/Reset.
    void Press(Protocol::RequestKind kind);
    // The local player leaves: the other machine is told.
    void Quit();

    Phase GetPhase() const { return phase; }
    // Why the session ended (empty while it runs).
    const std::string& EndReason() const { return endReason; }
    // A line for the status field: waiting, reconnecting or ended.
    std::string StatusLine() const;
    // This machine sequences the next tick.
    bool Sequencing() const;
    // The local player's number (the host is player 1).
    int LocalPlayer() const { return options.role == Protocol::Role::Host ? 1 : 2; }
    const std::string& PeerName() const { return peerName; }
    std::uint32_t TicksPlayed() const { return played; }
    // The most the other machine has said it played.
    std::uint32_t PeerPlayed() const { return peerPlayed; }
    int BufferDelay() const { return buffer.Delay(); }
    std::int64_t Clock() const { return clock; }

    // Told once, when the session ends (the owner saves the replay).
    std::function<void(const std::string& reason)> onEnded;
    // One line for the log.
    std::function<void(const std::string& line)> onLog;
    // After each tick played: its number and whether this machine sequenced it.
    std::function<void(std::uint32_t tick, bool sequenced)> onTick;
    // When the other machine's tick arrives in order (before the buffer).
    std::function<void(std::uint32_t tick)> onArrival;

private:
    struct Queued
    {
        std::uint32_t tick;
        std::int32_t ms;
        TickCommand command;
        std::int64_t clockAfter;
    };

    // What arrives from the other machine (LockstepSessionFrames.cpp).
    void OnLink(bool up);
    void OnFrame(const std::uint8_t* data, std::size_t size);
    // Opens a frame of the peer's, from the stream or a copy, and acts on it.
    void Take(const std::uint8_t* data, std::size_t size);
    // A copy of one of the peer's frames from beside the stream: read only
    // when it is the very next frame, so what the session reads keeps the
    // stream's order, and only for messages that may come twice harmlessly.
    // True when it is the peer's and as new as the newest it sent.
    bool OnCopy(const std::uint8_t* data, std::size_t size);
    // A frame from a connection that has not proved itself: only a hello
    // signed with the secret and newer than any opened before, from our peer
    // (or, before we have one, from whoever holds the secret), wins it the
    // seat; another build or another machine with the secret is refused on
    // its own connection, and anything else is ignored, without touching
    // the match.
    Transport::Verdict Vet(const std::uint8_t* data, std::size_t size);
    static Protocol::Message Refusal(Protocol::RefuseReason reason);
    Transport::Verdict Refuse(Protocol::RefuseReason reason);
    // Our player restarted (Rejoin::IsRestart) takes its seat back.
    void Readmit(const Protocol::Message& hello);
    // Our turn here, but the other machine has played past us: this machine
    // restarted and plays the match again up to where the other is.
    bool CatchingUp() const { return Sequencing() && peerPlayed > played; }
    // This machine plays its own player's ticks now.
    bool OurTurn() const { return Sequencing() && !CatchingUp(); }
    void OnMessage(const Protocol::Message& m);
    void OnHello(const Protocol::Message& m);
    void OnStart(const Protocol::Message& m);
    void OnTick(const Protocol::Message& m);
    void OnTurnHash(std::uint32_t tick, std::uint64_t hash);

    // The turn's hashes differ: both machines stop.
    void Disagree(std::uint32_t tick);
    void Send(const Protocol::Message& m);
    void SendHello();
    void Begin(std::int64_t startTime);
    void PlayDue();
    std::int64_t Now() const;
    void Sequence(std::int32_t ms, CommandSource* local);
    // Gives back the whole input the game played.
    TickCommand Play(std::uint32_t tick, std::int32_t ms, const TickCommand& command, bool sequenced);
    // The hash of the turn that Play just ended, after the tick's own message.
    void SendTurnHash();
    void AskResend(std::uint32_t from);
    void Resend(std::uint32_t from);
    void End(const std::string& reason);
    void Drop(const std::string& reason);
    void Log(const std::string& line);
    Protocol::Role SequencerNow() const;
    // Local time at which a silent link ends the match.
    std::int64_t LostAt() const { return lastHeard + options.silentAfterMs + options.lostAfterMs; }
    std::string PeerLabel() const;

    LockstepGame& game;
    Transport& transport;
    Options options;
    Envelope envelope;
    // Every tick played, for a resend and for our restarted joiner.
    Rejoin rejoin;
    // Dropped frames and refused connections, summed up.
    LogSummary summary;
    Phase phase = Phase::Connecting;
    std::string endReason;
    std::uint64_t peerId = 0;
    std::uint64_t ownId = 0;
    std::string peerName;
    bool started = false;
    std::int64_t startTime = 0;
    // The host's game as the session began, sent to the joiner.
    std::vector<std::uint8_t> initialState;
    std::int64_t clock = 0;
    std::uint32_t played = 0;
    // The most the other machine said it had played.
    std::uint32_t peerPlayed = 0;
    std::deque<Queued> queue;
    PlaybackBuffer buffer;
    TurnCheck turns;
    PressRequests requests;
    std::uint32_t quitAfter = 0;
    bool peerQuit = false;
    std::int64_t lastHeard = 0;
    std::int64_t lastSent = 0;
    std::int64_t lastRenewed = 0;
    std::int64_t createdAt = 0;
    bool sentGameMode = false;
    // The newest frame the stream itself brought: past it, frames read
    // already as copies come again, and are no news.
    std::uint64_t streamNewest = 0;
};
