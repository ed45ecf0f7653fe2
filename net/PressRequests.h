#pragma once

#include "Protocol.h"
#include "TickCommand.h"

#include <cstdint>
#include <utility>
#include <vector>

// Pause and Start/Reset pressed on either machine. Only the sequencer puts
// them in a tick: its own at once, the passive side's when they arrive as
// requests, each echoed back so the requester stops waiting for it.
class PressRequests
{
public:
    // The local player pressed; the id a request for it carries.
    std::uint32_t Press(Protocol::RequestKind kind);
    // The other machine's request; one sent again is kept once.
    void FromPeer(std::uint32_t id, Protocol::RequestKind kind);
    // The other machine applied ours.
    void Echoed(std::uint32_t id);
    // Everything waiting, ours first, into the tick this machine sequences;
    // gives the other machine's ids to echo.
    std::vector<std::uint32_t> AddTo(TickCommand& command);
    // A restarted peer's requests end with its old life.
    void ForgetPeers() { peers.clear(); }

private:
    using Request = std::pair<std::uint32_t, Protocol::RequestKind>;

    // The local player's, not yet echoed; the other's, not yet applied.
    std::vector<Request> own;
    std::vector<Request> peers;
    std::uint32_t nextId = 1;
};
