#pragma once

#include "TickCommand.h"

#include <cstdint>
#include <string>
#include <vector>

// The messages two machines exchange while they play one match. Each is a
// type byte and its fields, little-endian, written one by one (no struct is
// copied, so no padding byte travels). A received message is outside input:
// Decode checks every field and names the first that is wrong.
namespace Protocol
{

// Bumped whenever a message or the tick rules change.
// 3: the start state begins with the match choices (level, seed, wind).
inline constexpr std::uint16_t kVersion = 3;
// Larger messages are never made, so larger frames are never accepted.
inline constexpr std::size_t kMaxMessageBytes = 4096;
inline constexpr std::size_t kMaxNameBytes = 32;
// A tick longer than this is not something a sequencer makes.
inline constexpr std::int32_t kMaxTickMilliseconds = 10000;

enum class MessageType : std::uint8_t
{
    // Who I am: version, golden-trace hash, role, peer id, last tick seen, name.
    Hello = 1,
    // The match cannot be played together (RefuseReason).
    Refuse,
    // The host's world as the match begins, and the wall-clock start.
    Start,
    // One tick the sequencer played: its number, milliseconds and command.
    Tick,
    // The state hash after a tick that ended a turn.
    TurnHash,
    // The passive player asks the sequencer to press Pause or Start/Reset.
    Request,
    // The sequencer applied a request in that tick.
    Echo,
    // The sender leaves the match (QuitReason).
    Quit,
    // Send again every tick you played from this number on.
    ResendFrom,
    // Still here; the last tick played.
    Heartbeat,
};

enum class Role : std::uint8_t
{
    Host = 1,
    Join = 2,
};

enum class RefuseReason : std::uint8_t
{
    DifferentVersion = 1,
    // Someone else is already playing with the host.
    Busy = 2,
};

enum class QuitReason : std::uint8_t
{
    Left = 1,
    // The turn-end hashes differ.
    Mismatch = 2,
};

enum class RequestKind : std::uint8_t
{
    Pause = 1,
    StartReset = 2,
};

struct Message
{
    MessageType type = MessageType::Heartbeat;
    // Hello
    std::uint16_t version = 0;
    std::uint64_t goldenHash = 0;
    Role role = Role::Host;
    std::uint64_t peerId = 0;
    std::string name;
    // Tick, TurnHash, Echo, ResendFrom, Heartbeat; Hello: the last tick
    // played; Quit: the last tick the sender played.
    std::uint32_t tick = 0;
    // Tick
    std::int32_t milliseconds = 0;
    TickCommand command;
    // TurnHash
    std::uint64_t hash = 0;
    // Request, Echo
    RequestKind request = RequestKind::Pause;
    std::uint32_t requestId = 0;
    // Refuse, Quit
    std::uint8_t reason = 0;
    // Start: seconds since 1970 and the start state (MatchStart's bytes,
    // checked by MatchStart::Read).
    std::int64_t startTime = 0;
    std::vector<std::uint8_t> start;
};

// A message of that type about that tick; its other fields as they start.
Message Of(MessageType type, std::uint32_t tick = 0);
// The role of the machine at the other end.
Role Other(Role role);

std::vector<std::uint8_t> Encode(const Message& message);
// False with the reason when the bytes are not one well-formed message.
bool Decode(const std::uint8_t* data, std::size_t size, Message& message, std::string& error);

} // namespace Protocol
