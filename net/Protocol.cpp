/*
 * Turns a message into bytes and back. Encode writes the type byte and then that type's fields,
 * and Decode reads them in the same order, so a field added or moved in one must change in the
 * other as well. Tick messages hand their command to WriteCommand and ReadCommand, which are
 * paired in the same way. Decode gives out a message only after its fields, its length and its end
 * have passed their checks.
 */
#include "Protocol.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "TickStreamWriter.h"

#include <cmath>

namespace Protocol
{

namespace
{

constexpr std::uint8_t kAllKeys =
    CommandKeyLeft | CommandKeyRight | CommandKeyUp | CommandKeyDown | CommandKeySpace;

void WriteCommand(BinaryWriter& out, const TickCommand& command)
{
    out.U8(command.keys);
    // Cut to the limit, since ReadCommand refuses a larger count. The count written must match the
    // events that follow, or the reader loses its place.
    const int count = command.eventCount < kMaxTickEvents ? command.eventCount : kMaxTickEvents;
    out.U8(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const CommandEvent& event = command.events[i];
        out.U8(static_cast<std::uint32_t>(event.type));
        // The type alone tells whether a point follows; no flag is sent. ReadCommand asks the same
        // function, so both ends must agree on which types carry one.
        if (TickStreamWriter::CarriesPoint(event.type))
        {
            out.Float(event.x);
            out.Float(event.y);
        }
    }
}

bool ReadCommand(BinaryReader& in, TickCommand& command, std::string& error)
{
    command = TickCommand();
    const std::uint32_t keys = in.U8();
    const std::uint32_t count = in.U8();
    // Checked before the values are judged, so a short message is reported as cut short and not as
    // bad keys.
    if (in.Failed())
    {
        error = "command cut short";
        return false;
    }
    if ((keys & ~std::uint32_t{kAllKeys}) != 0)
    {
        error = "unknown key bits";
        return false;
    }
    // This bound also keeps the index into command.events below kMaxTickEvents in the loop.
    if (count > kMaxTickEvents)
    {
        error = "too many events";
        return false;
    }
    command.keys = static_cast<std::uint8_t>(keys);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t type = in.U8();
        if (type < static_cast<std::uint32_t>(CommandType::AimPress) ||
            type > static_cast<std::uint32_t>(kLastCommandType))
        {
            error = "unknown event type";
            return false;
        }
        CommandEvent event;
        event.type = static_cast<CommandType>(type);
        if (TickStreamWriter::CarriesPoint(event.type))
        {
            event.x = in.Float();
            event.y = in.Float();
            // The finite test is needed beside the limit: a NaN compares false with everything, so
            // the limit alone would let it through.
            if (!std::isfinite(event.x) || !std::isfinite(event.y) ||
                std::fabs(event.x) > kLargestCoordinate || std::fabs(event.y) > kLargestCoordinate)
            {
                error = "event point out of range";
                return false;
            }
        }
        command.events[command.eventCount++] = event;
    }
    return true;
}

} // namespace

Message Of(MessageType type, std::uint32_t tick)
{
    Message m;
    m.type = type;
    m.tick = tick;
    return m;
}

Role Other(Role role)
{
    return role == Role::Host ? Role::Join : Role::Host;
}

std::vector<std::uint8_t> Encode(const Message& m)
{
    std::vector<std::uint8_t> bytes;
    BinaryWriter out(bytes);
    out.U8(static_cast<std::uint32_t>(m.type));
    switch (m.type)
    {
    case MessageType::Hello:
        out.U16(m.version);
        out.U64(m.goldenHash);
        out.U8(static_cast<std::uint32_t>(m.role));
        out.U64(m.peerId);
        out.Varint(m.tick);
        // The length byte and the loop stop at the same limit: a name of 40 bytes goes out as the
        // length 32 and its first 32 bytes.
        out.U8(static_cast<std::uint32_t>(m.name.size() < kMaxNameBytes ? m.name.size() : kMaxNameBytes));
        for (std::size_t i = 0; i < m.name.size() && i < kMaxNameBytes; ++i)
            out.U8(static_cast<std::uint8_t>(m.name[i]));
        break;
    case MessageType::Refuse:
        out.U8(m.reason);
        break;
    case MessageType::Quit:
        out.U8(m.reason);
        out.Varint(m.tick);
        break;
    case MessageType::Start:
        out.I64(m.startTime);
        out.U16(static_cast<std::uint32_t>(m.start.size()));
        // The writer appends to this same vector, so the start's bytes land right behind their
        // length.
        bytes.insert(bytes.end(), m.start.begin(), m.start.end());
        break;
    case MessageType::Tick:
        out.Varint(m.tick);
        out.Varint(static_cast<std::uint32_t>(m.milliseconds));
        WriteCommand(out, m.command);
        break;
    case MessageType::TurnHash:
        out.Varint(m.tick);
        out.U64(m.hash);
        break;
    case MessageType::Request:
        out.U8(static_cast<std::uint32_t>(m.request));
        out.Varint(m.requestId);
        break;
    case MessageType::Echo:
        out.Varint(m.requestId);
        out.Varint(m.tick);
        break;
    case MessageType::ResendFrom:
    case MessageType::Heartbeat:
        out.Varint(m.tick);
        break;
    }
    return bytes;
}

bool Decode(const std::uint8_t* data, std::size_t size, Message& message, std::string& error)
{
    if (size == 0 || size > kMaxMessageBytes)
    {
        error = size == 0 ? "empty message" : "message too long";
        return false;
    }
    BinaryReader in(data, size);
    // Fields are read into a local message, so a failed Decode leaves the caller's message as it
    // was.
    Message m;
    const std::uint32_t type = in.U8();
    // The range test relies on the types being numbered without gaps from Hello to Heartbeat. A
    // type added after Heartbeat needs the upper bound moved.
    if (type < static_cast<std::uint32_t>(MessageType::Hello) ||
        type > static_cast<std::uint32_t>(MessageType::Heartbeat))
    {
        error = "unknown message type " + std::to_string(type);
        return false;
    }
    m.type = static_cast<MessageType>(type);
    // Tick numbers fit 32 bits in at most five varint bytes.
    bool numberTooLarge = false;
    const auto tickNumber = [&in, &numberTooLarge]
    {
        // Five varint bytes carry 35 bits, so a value may still exceed 32. 4294967296 would be
        // cast to 0; the flag remembers this, and the message is refused at the end.
        const std::uint64_t v = in.Varint(5);
        numberTooLarge = numberTooLarge || v > 0xffffffffu;
        return static_cast<std::uint32_t>(v);
    };
    switch (m.type)
    {
    case MessageType::Hello:
    {
        m.version = static_cast<std::uint16_t>(in.U16());
        m.goldenHash = in.U64();
        const std::uint32_t role = in.U8();
        m.peerId = in.U64();
        m.tick = tickNumber();
        const std::uint32_t length = in.U8();
        if (role != static_cast<std::uint32_t>(Role::Host) && role != static_cast<std::uint32_t>(Role::Join))
        {
            error = "unknown role";
            return false;
        }
        m.role = static_cast<Role>(role);
        if (length > kMaxNameBytes)
        {
            error = "name too long";
            return false;
        }
        // When Skip gives no pointer the name stays empty, and the check for a cut message after
        // the switch decides.
        if (const std::uint8_t* name = in.Skip(length))
            m.name.assign(reinterpret_cast<const char*>(name), length);
        break;
    }
    case MessageType::Refuse:
    case MessageType::Quit:
        m.reason = static_cast<std::uint8_t>(in.U8());
        // Refuse carries only its reason; the tick follows in a Quit alone, as in Encode.
        if (m.type == MessageType::Quit)
            m.tick = tickNumber();
        // One test serves both types, because RefuseReason and QuitReason both use just 1 and 2. A
        // new reason in either needs its own bound.
        if (m.reason < 1 || m.reason > 2)
        {
            error = "unknown reason";
            return false;
        }
        break;
    case MessageType::Start:
    {
        m.startTime = in.I64();
        const std::uint32_t length = in.U16();
        if (const std::uint8_t* start = in.Skip(length))
            m.start.assign(start, start + length);
        break;
    }
    case MessageType::Tick:
    {
        m.tick = tickNumber();
        // Three varint bytes hold up to 2097151, ample for the limit of 10000, which the next test
        // enforces.
        const std::uint64_t ms = in.Varint(3);
        // A failed read is passed over here, so that it is reported as a cut message and not as a
        // wrong tick length.
        if (!in.Failed() && (ms < 1 || ms > static_cast<std::uint64_t>(kMaxTickMilliseconds)))
        {
            error = "tick length out of range";
            return false;
        }
        m.milliseconds = static_cast<std::int32_t>(ms);
        if (!in.Failed() && !ReadCommand(in, m.command, error))
            return false;
        break;
    }
    case MessageType::TurnHash:
        m.tick = tickNumber();
        m.hash = in.U64();
        break;
    case MessageType::Request:
    {
        const std::uint32_t kind = in.U8();
        if (kind != static_cast<std::uint32_t>(RequestKind::Pause) &&
            kind != static_cast<std::uint32_t>(RequestKind::StartReset))
        {
            error = "unknown request";
            return false;
        }
        m.request = static_cast<RequestKind>(kind);
        m.requestId = tickNumber();
        break;
    }
    case MessageType::Echo:
        m.requestId = tickNumber();
        m.tick = tickNumber();
        break;
    case MessageType::ResendFrom:
    case MessageType::Heartbeat:
        m.tick = tickNumber();
        break;
    }
    // Comes before the check for large numbers, since values read past the end mean nothing.
    if (in.Failed())
    {
        error = "message cut short";
        return false;
    }
    if (numberTooLarge)
    {
        error = "number out of range";
        return false;
    }
    // Leftover bytes mean the sender wrote other fields than were read here, so the message is
    // refused whole.
    if (!in.AtEnd())
    {
        error = "bytes after the message";
        return false;
    }
    message = std::move(m);
    return true;
}

} // namespace Protocol
