/*
 * Holds Pause and Start/Reset presses in two lists until they reach a tick. The sequencer empties
 * both with AddTo and sends back the ids it returns; the passive side keeps its own presses until
 * Echoed removes them by id.
 */
#include "PressRequests.h"

#include <algorithm>

using Protocol::RequestKind;

namespace
{
CommandEvent Event(RequestKind kind)
{
    return {kind == RequestKind::Pause ? CommandType::Pause : CommandType::StartReset};
}
} // namespace

std::uint32_t PressRequests::Press(RequestKind kind)
{
    const std::uint32_t id = nextId++;
    own.push_back({id, kind});
    return id;
}

void PressRequests::FromPeer(std::uint32_t id, RequestKind kind)
{
    const auto same = [id](const Request& r) { return r.first == id; };
    if (std::find_if(peers.begin(), peers.end(), same) == peers.end())
        peers.push_back({id, kind});
}

void PressRequests::Echoed(std::uint32_t id)
{
    std::erase_if(own, [id](const Request& r) { return r.first == id; });
}

std::vector<std::uint32_t> PressRequests::AddTo(TickCommand& command)
{
    std::vector<std::uint32_t> echoes;
    for (const auto& [id, kind] : own)
        command.Add(Event(kind));
    // Own presses need no echo, so their ids are dropped here.
    own.clear();
    for (const auto& [id, kind] : peers)
    {
        command.Add(Event(kind));
        echoes.push_back(id);
    }
    peers.clear();
    return echoes;
}
