/*
 * Checks the bytes two players exchange and the texts that bring them together, without opening a
 * connection. Protocol turns messages into bytes, FrameReader cuts frames out of a stream, and
 * Envelope seals them under a shared secret; here each layer is tested by itself. The later tests
 * follow the way to a meeting: an invite code, an address, and the ConnectionPlan that makes an
 * invite on the host's side and reads it on the joiner's. Bad input stands in tables together with
 * the error it must give. The tests share no state, so they can run in any order.
 */
#include "ConnectionPlan.h"
#include "Envelope.h"
#include "FrameReader.h"
#include "HostPort.h"
#include "InviteCode.h"
#include "Protocol.h"
#include "CRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Protocol;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// A tick with something awkward in each part, shared by several tests: a number beyond 16 bits,
// two keys at once, and events both with and without a point.
Message TickMessage()
{
    Message m;
    m.type = MessageType::Tick;
    m.tick = 70000;
    m.milliseconds = 33;
    m.command.keys = CommandKeyLeft | CommandKeySpace;
    m.command.Add({CommandType::AimPress, 1.5f, -2.25f});
    m.command.Add({CommandType::Pause});
    // Negative zero and a tiny number are values that a text form or a rounding step would lose;
    // the round trip must keep them exactly.
    m.command.Add({CommandType::AimRelease, -0.0f, 1e-30f});
    return m;
}

// Sends one or two messages of each listed kind through Encode and Decode, then looks closer at
// the floats of a tick.
TEST(Protocol, EveryMessageRoundTripsFieldByField)
{
    std::vector<Message> messages;
    Message hello;
    hello.type = MessageType::Hello;
    hello.version = 7;
    // Eight different bytes, so that a wrong byte order or a lost byte shows.
    hello.goldenHash = 0x0123456789abcdefull;
    hello.role = Role::Join;
    // All 64 bits set: a number cut to 32 bits on the way would come back different.
    hello.peerId = ~0ull;
    hello.tick = 12;
    hello.name = "Ann";
    messages.push_back(hello);
    messages.push_back(TickMessage());
    Message enter = TickMessage();
    // Replaces the whole command, so the keys and the three events are gone and a tick with a
    // single event and no key remains.
    enter.command = TickCommand();
    enter.command.Add({CommandType::SkipMove});
    messages.push_back(enter);
    Message start;
    start.type = MessageType::Start;
    start.startTime = 1700000000;
    start.start = {1, 2, 3, 250};
    messages.push_back(start);
    Message hash;
    hash.type = MessageType::TurnHash;
    // The largest tick number that 32 bits hold; it must still be accepted, while a larger one is
    // refused in MalformedMessagesAreNamed.
    hash.tick = 0xffffffffu;
    hash.hash = 42;
    messages.push_back(hash);
    Message quit;
    quit.type = MessageType::Quit;
    quit.reason = static_cast<std::uint8_t>(QuitReason::Mismatch);
    quit.tick = 9;
    messages.push_back(quit);
    Message request;
    request.type = MessageType::Request;
    request.request = RequestKind::StartReset;
    request.requestId = 3;
    messages.push_back(request);

    for (const Message& m : messages)
    {
        const Bytes bytes = Encode(m);
        Message back;
        std::string error;
        ASSERT_TRUE(Decode(bytes.data(), bytes.size(), back, error)) << error;
        // Messages are compared by encoding them again: equal bytes mean that each field that was
        // written has come back. A field added to Message is covered here once Encode writes it
        // and a message above sets it.
        EXPECT_EQ(Encode(back), bytes);
        EXPECT_EQ(back.type, m.type);
    }
    // A tick with three events costs a few bytes, not a struct's worth.
    EXPECT_LE(Encode(TickMessage()).size(), 30u);
    const Bytes tick = Encode(TickMessage());
    Message back;
    std::string error;
    ASSERT_TRUE(Decode(tick.data(), tick.size(), back, error));
    EXPECT_EQ(back.command.eventCount, 3);
    // Compared exactly and not nearly, since both machines must play from the same values.
    EXPECT_EQ(back.command.events[2].y, 1e-30f);
    // -0.0f == 0.0f is true, so an ordinary comparison would not notice a lost sign.
    EXPECT_TRUE(std::signbit(back.command.events[2].x));
}

TEST(Protocol, MalformedMessagesAreNamed)
{
    // Bytes written by hand, with the error that Decode must give for them, word for word.
    struct Case
    {
        const char* name;
        // Coordinates are floats with the low byte first. In the NaN row 0, 0, 0xc0, 0x7f is
        // 0x7fc00000, not a number; in the row after it 0, 0x24, 0xf4, 0x49 is 0x49f42400, which
        // is 2000000, a real number but too large.
        Bytes bytes;
        const char* error;
    };
    // A tick is read as type, tick number, milliseconds, keys, event count, then the events. So
    // {Tick, 1, 25, 0, 9} is tick 1 of 25 ms, no keys, nine events. Tick numbers take seven bits
    // from each byte, lowest first, and a set high bit means that more follow: 0xff four times and
    // then 0x7f gives 35 set bits, too many for 32. The largest one allowed would end in 0x0f.
    const Case cases[] = {
        {"empty", {}, "empty message"},
        {"unknown type", {99}, "unknown message type 99"},
        {"cut short", {static_cast<std::uint8_t>(MessageType::TurnHash), 5, 1, 2}, "message cut short"},
        {"trailing byte",
         {static_cast<std::uint8_t>(MessageType::Heartbeat), 5, 0},
         "bytes after the message"},
        {"zero-length tick",
         {static_cast<std::uint8_t>(MessageType::Tick), 1, 0, 0, 0},
         "tick length out of range"},
        {"unknown key bit",
         {static_cast<std::uint8_t>(MessageType::Tick), 1, 25, 0x20, 0},
         "unknown key bits"},
        {"nine events", {static_cast<std::uint8_t>(MessageType::Tick), 1, 25, 0, 9}, "too many events"},
        {"event type 0",
         {static_cast<std::uint8_t>(MessageType::Tick), 1, 25, 0, 1, 0},
         "unknown event type"},
        {"NaN point",
         {static_cast<std::uint8_t>(MessageType::Tick), 1, 25, 0, 1, 1, 0, 0, 0xc0, 0x7f, 0, 0, 0, 0},
         "event point out of range"},
        {"point beyond any file's bound",
         {static_cast<std::uint8_t>(MessageType::Tick), 1, 25, 0, 1, 1, 0, 0x24, 0xf4, 0x49, 0, 0, 0, 0},
         "event point out of range"},
        {"tick number past 32 bits",
         {static_cast<std::uint8_t>(MessageType::Heartbeat), 0xff, 0xff, 0xff, 0xff, 0x7f},
         "number out of range"},
        {"unknown quit reason", {static_cast<std::uint8_t>(MessageType::Quit), 7, 0}, "unknown reason"},
        {"unknown role",
         {static_cast<std::uint8_t>(MessageType::Hello),
          1,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          3,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0},
         "unknown role"},
    };
    for (const Case& c : cases)
    {
        Message m;
        std::string error;
        // The empty row may pass a null pointer with size 0, which Decode must not read from.
        EXPECT_FALSE(Decode(c.bytes.data(), c.bytes.size(), m, error)) << c.name;
        // The text is compared whole, so a change of wording in Decode has to be made in the table
        // as well.
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// Half of the inputs are pure noise and half are a good tick with one bit flipped. The second kind
// gets much deeper into Decode, since most of its fields are still right.
TEST(Protocol, TenThousandRandomMessagesNeverCrash)
{
    // The fixed seed makes a failure come back in the same round on the next run.
    CRandom random(19);
    const Bytes valid = Encode(TickMessage());
    int accepted = 0;
    for (int i = 0; i < 10000; ++i)
    {
        Bytes bytes = valid;
        if (i % 2 == 0)
        {
            // From 0 to 40 bytes: the empty message is among them, and so are ones longer than the
            // valid tick, which has at most 30.
            bytes.resize(static_cast<std::size_t>(random.Between(0, 40)));
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random.Between(0, 255));
        }
        else
            bytes[static_cast<std::size_t>(random.Between(0, static_cast<int>(bytes.size()) - 1))] ^=
                static_cast<std::uint8_t>(1 << random.Between(0, 7));
        Message m;
        std::string error;
        if (Decode(bytes.data(), bytes.size(), m, error))
        {
            // A flipped bit can give another valid message, for example a different coordinate, so
            // being accepted is no failure here.
            ++accepted;
            // Whatever gets through is a well-formed message again.
            const Bytes again = Encode(m);
            Message back;
            EXPECT_TRUE(Decode(again.data(), again.size(), back, error)) << error;
            // Compared with the second encoding and not with the input: what is asked is that an
            // accepted message can be sent on and read again unchanged.
            EXPECT_EQ(Encode(back), again);
        }
        else
            EXPECT_FALSE(error.empty());
    }
    // At least one input must have been refused; a Decode that accepted everything would otherwise
    // pass.
    EXPECT_LT(accepted, 10000);
}

// The reader's limit is 100 bytes. Six frames go in, of 3, 300, 1, 0, 200 and 2 bytes, and three
// come out: those of 3, 1 and 2.
TEST(FrameReader, CutsFramesAcrossAnySplitAndSkipsOversizedOnes)
{
    Bytes stream;
    FrameReader::Write({1, 2, 3}, stream);
    FrameReader::Write(Bytes(300, 7), stream);
    FrameReader::Write({9}, stream);
    // An empty frame, and a too-long one whose bytes follow.
    stream.push_back(0);
    // The second of two zero bytes: a length takes two bytes in front of the payload, so this is a
    // whole frame with nothing in it.
    stream.push_back(0);
    FrameReader::Write(Bytes(200, 5), stream);
    FrameReader::Write({4, 4}, stream);

    // One byte at a time splits even the length field, 2 and 7 cut at changing places, and the
    // last hands over the whole stream at once. The outcome must be the same for all four.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, stream.size()})
    {
        FrameReader reader(100);
        std::vector<Bytes> frames;
        std::vector<std::string> dropped;
        for (std::size_t at = 0; at < stream.size(); at += chunk)
        {
            // The last piece is shorter when the chunk does not divide the stream evenly; without
            // the min the reader would be given bytes past its end.
            const std::size_t n = std::min(chunk, stream.size() - at);
            reader.Feed(
                stream.data() + at, n,
                [&](const std::uint8_t* d, std::size_t s) { frames.emplace_back(d, d + s); },
                [&](const std::string& reason) { dropped.push_back(reason); });
            // Holds in the middle of the 300 byte frame too: its bytes have to be skipped as they
            // come and not collected first.
            EXPECT_LE(reader.Buffered(), 100u);
        }
        // An ASSERT, since the lines below index the three frames.
        ASSERT_EQ(frames.size(), 3u) << "chunk " << chunk;
        EXPECT_EQ(frames[0], (Bytes{1, 2, 3}));
        EXPECT_EQ(frames[1], (Bytes{9}));
        EXPECT_EQ(frames[2], (Bytes{4, 4}));
        // One report for each dropped frame, in stream order, however many pieces it came in.
        EXPECT_EQ(dropped, (std::vector<std::string>{"oversized frame (300 bytes)", "empty frame",
                                                     "oversized frame (200 bytes)"}));
    }
}

TEST(Envelope, ForgedReplayedReorderedAndReflectedFramesAreRefused)
{
    const Bytes secret{1, 2, 3, 4};
    // Both sides hold the same secret but differ in role, which lets an envelope tell the other
    // side's frames from its own.
    Envelope host(secret, Role::Host);
    Envelope join(secret, Role::Join);
    // Has the host's role but another secret, so its frames are wrong in nothing but the key.
    Envelope stranger({9, 9, 9}, Role::Host);
    // Each Seal gives the next number, so these are frames 1, 2 and 3.
    const Bytes one = host.Seal({10});
    const Bytes two = host.Seal({20});
    const Bytes three = host.Seal({30});

    Bytes message;
    std::string error;
    // Opening the second frame first makes 2 the last number seen, and the first one is now too
    // old. A lost or overtaken frame is therefore not waited for.
    ASSERT_TRUE(join.Open(two.data(), two.size(), message, error)) << error;
    EXPECT_EQ(message, Bytes{20});

    struct Case
    {
        const char* name;
        Bytes frame;
        const char* error;
    };
    Bytes flipped = three;
    // Changes a copy; the true third frame is kept for the end of the test.
    flipped[2] ^= 1;
    const Case cases[] = {
        {"overtaken in transit", one, "frame 1 is old or a duplicate (last 2)"},
        {"duplicate", two, "frame 2 is old or a duplicate (last 2)"},
        {"forged without the secret", stranger.Seal({30}), "forged or damaged frame (authentication fails)"},
        {"one bit flipped", flipped, "forged or damaged frame (authentication fails)"},
        {"our own frame back", join.Seal({40}), "our own frame sent back"},
        {"too short", Bytes(5, 0), "frame too short"},
    };
    for (const Case& c : cases)
    {
        // Emptied so that the text of the case before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(join.Open(c.frame.data(), c.frame.size(), message, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // The refused frames must have left no trace. Had the flipped copy of frame 3 moved the last
    // number from 2 to 3, the true one would now be refused as a duplicate.
    ASSERT_TRUE(join.Open(three.data(), three.size(), message, error)) << error;
    EXPECT_EQ(message, Bytes{30});
}

TEST(InviteCode, RoundTripsAndCatchesTypos)
{
    const InviteCode code = InviteCode::Random();
    const std::string text = code.Text();
    EXPECT_EQ(text.size(), 40u + 7u);
    // Spaces around the code are allowed, as they easily come along when a text is copied.
    for (const std::string& written : {text, std::string(" ") + text + " "})
    {
        const auto back = InviteCode::Parse(written);
        ASSERT_TRUE(back.has_value()) << written;
        EXPECT_EQ(back->room, code.room);
        EXPECT_EQ(back->secret, code.secret);
    }
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(InviteCode::Parse(upper).has_value());

    std::string typo = text;
    // Picks a character that is sure to differ: a 0 becomes 1 and anything else becomes 0. The
    // code is random, so a fixed replacement could by chance leave it as it was.
    typo[3] = typo[3] == '0' ? '1' : '0';
    // One wrong character, a code cut short, one character too many, a word that is no code, and
    // nothing at all.
    for (const std::string& bad : {typo, text.substr(0, 20), text + "x", std::string("jaxo"), std::string()})
        EXPECT_FALSE(InviteCode::Parse(bad).has_value()) << bad;
    EXPECT_EQ(code.RoomName().size(), 16u);
}

TEST(HostPort, Forms)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    // 47820 is the default the call below passes in, so it appears where the text has no port. An
    // IPv6 address needs its brackets to keep its colons apart from the port's, and 0 and 70000
    // lie outside the ports 1 to 65535.
    const Case cases[] = {
        {"192.168.1.5:5000", true, "192.168.1.5", 5000},
        {"example.lan", true, "example.lan", 47820},
        {"[::1]:47821", true, "::1", 47821},
        {"[::1]", true, "::1", 47820},
        {"host:0", false, "", 0},
        {"host:70000", false, "", 0},
        {"host:x", false, "", 0},
        {"", false, "", 0},
        {"[::1", false, "", 0},
    };
    for (const Case& c : cases)
    {
        QString host;
        std::uint16_t port = 0;
        EXPECT_EQ(ParseHostPort(QString::fromUtf8(c.text), 47820, host, port), c.ok) << c.text;
        // After a refusal the outputs are not looked at, so the host and port in those rows do not
        // matter.
        if (c.ok)
        {
            EXPECT_EQ(host.toStdString(), c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// The address says whether the broker is spoken to over TLS; nothing falls
// back to plain.
TEST(HostPort, BrokerAddresses)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
        bool tls;
    };
    const Case cases[] = {
        {"broker.example", true, "broker.example", 1883, false},
        {"broker.example:8883", true, "broker.example", 8883, true},
        {"broker.example:1884", true, "broker.example", 1884, false},
        {"mqtts://broker.example", true, "broker.example", 8883, true},
        {"MQTTS://broker.example:9000/", true, "broker.example", 9000, true},
        {"mqtt://broker.example", true, "broker.example", 1883, false},
        {"mqtt://broker.example:8883", true, "broker.example", 8883, false},
        {"mqtts://[::1]:8884", true, "::1", 8884, true},
        {"ws://broker.example", false, "", 0, false},
        {"mqtts://", false, "", 0, false},
        {"mqtts://user@broker.example", false, "", 0, false},
        {"mqtt://broker.example/room", false, "", 0, false},
        {"mqtts://broker.example:0", false, "", 0, false},
        {"mqtt:/broker.example", false, "", 0, false},
    };
    for (const Case& c : cases)
    {
        QString host;
        std::uint16_t port = 0;
        // Starts as the opposite of what is expected, so the check below passes only if
        // ParseBroker really sets it.
        bool tls = !c.tls;
        EXPECT_EQ(ConnectionPlan::ParseBroker(QString::fromUtf8(c.text), host, port, tls), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(host.toStdString(), c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
            EXPECT_EQ(tls, c.tls) << c.text;
        }
    }
    // The same address through ConnectionPlan, which must carry over TLS and port and refuse a bad
    // address with its reason.
    ConnectionPlan plan;
    std::string error;
    ASSERT_TRUE(ConnectionPlan::Make(true, {}, QStringLiteral("mqtts://broker.example"), plan, error))
        << error;
    EXPECT_TRUE(plan.tls);
    EXPECT_EQ(plan.brokerPort, 8883);
    EXPECT_FALSE(ConnectionPlan::Make(true, {}, QStringLiteral("ws://broker.example"), plan, error));
    EXPECT_NE(error.find("not a broker address"), std::string::npos) << error;
}

// What the host shows is what the joiner needs: the same secret and the
// same way to meet, the direct and the broker keys apart.
TEST(ConnectionPlan, InvitesRoundTrip)
{
    struct Case
    {
        const char* name;
        const char* broker;
        // Direct: the address the host's player gives.
        const char* address;
        // What the joiner meets: the broker's host or the direct address.
        const char* host;
        std::uint16_t port;
        bool tls;
    };
    const Case cases[] = {
        {"direct", "", "192.168.1.5:5000", "192.168.1.5", 5000, false},
        {"direct, IPv6", "", "[2001:db8::7]:47820", "2001:db8::7", 47820, false},
        {"broker, TLS", "mqtts://broker.example", "", "broker.example", 8883, true},
        {"broker, plain", "broker.example:1884", "", "broker.example", 1884, false},
        {"broker, IPv6", "mqtts://[::1]:8884", "", "::1", 8884, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConnectionPlan host;
        ConnectionPlan join;
        std::string error;
        // The first argument makes this the host's plan. With no broker named the 5000 is its
        // port; with one, the invite leads to the broker.
        ASSERT_TRUE(ConnectionPlan::Make(true, QStringLiteral("5000"), QString::fromUtf8(c.broker), host, error)) << error;
        const QString invite = host.Invite(QString::fromUtf8(c.address));
        // The broker the joiner has set up is not the invite's: the invite decides.
        ASSERT_TRUE(ConnectionPlan::Make(false, QLatin1Char(' ') + invite + QLatin1Char(' '), QStringLiteral("mqtt://elsewhere"), join,
                                         error))
            << error << " " << invite.toStdString();
        EXPECT_EQ(join.ThroughBroker(), host.ThroughBroker());
        // The joiner's plan keeps the meeting place in different fields for the two ways, so the
        // fields are chosen by the way it found in the invite.
        EXPECT_EQ((join.ThroughBroker() ? join.broker : join.address).toStdString(), c.host);
        EXPECT_EQ(join.ThroughBroker() ? join.brokerPort : join.port, c.port);
        EXPECT_EQ(join.tls, c.tls);
        EXPECT_EQ(join.Secret(), host.Secret());
        // Two empty secrets would be equal as well, so the check above needs this one.
        EXPECT_FALSE(join.Secret().empty());
    }
    // A bare code meets through the broker given (one bridged to the host's);
    // its key is the broker's, never the direct link's.
    ConnectionPlan direct;
    ConnectionPlan bare;
    std::string error;
    // No port and no broker given: a direct host with a new code.
    ASSERT_TRUE(ConnectionPlan::Make(true, {}, {}, direct, error));
    ASSERT_TRUE(ConnectionPlan::Make(false, QString::fromStdString(direct.code->Text()),
                                     QStringLiteral("mqtt://near.example"), bare, error))
        << error;
    EXPECT_EQ(bare.broker.toStdString(), "near.example");
    EXPECT_EQ(bare.code->secret, direct.code->secret);
    // The same code gives one key for the direct link and another for the broker, so a frame
    // sealed for one way does not open on the other.
    EXPECT_NE(bare.Secret(), direct.Secret());
    // Every host's invite is new.
    ConnectionPlan again;
    ASSERT_TRUE(ConnectionPlan::Make(true, {}, {}, again, error));
    EXPECT_NE(again.Secret(), direct.Secret());
}

// An invite is someone else's text: each bad one gets one line that says
// what is wrong, and never repeats a code.
TEST(ConnectionPlan, BadInvitesAreNamed)
{
    const std::string code = InviteCode::Random().Text();
    // Changes one character to one that is sure to differ, so the code no longer checks out.
    std::string typo = code;
    typo[3] = typo[3] == '0' ? '1' : '0';
    struct Case
    {
        std::string text;
        const char* broker;
        // A part of the expected message, not the whole.
        const char* error;
    };
    // The rows go from texts that are no invite, through damaged codes, to bad addresses after a
    // good code. The bytes \xe2\x80\xae are U+202E, which turns the direction of the text after it
    // and could make an invite look different from what it is. In the last row the invite is fine
    // and the broker setting is bad; the plan is refused all the same.
    const Case cases[] = {
        {"", "", "not an invite"},
        {"192.168.1.5:47820", "", "an address alone does not join"},
        {"[::1]:47820", "", "an address alone does not join"},
        {code, "", "has no address"},
        {typo + "@192.168.1.5:47820", "", "code is mistyped or cut short"},
        {code.substr(0, 30) + "@192.168.1.5:47820", "", "code is mistyped or cut short"},
        {"@192.168.1.5:47820", "", "code is mistyped or cut short"},
        {code + "@", "", "address is not HOST:PORT"},
        {code + "@192.168.1.5:99999", "", "address is not HOST:PORT"},
        {code + "@192.168.1.5:0", "", "address is not HOST:PORT"},
        {code + "@a b:1", "", "address is not HOST:PORT"},
        {code + "@ws://broker.example", "", "broker is not"},
        {code + "@mqtts://user@broker.example", "", "broker is not"},
        {code + "@mqtt://broker.example/room", "", "broker is not"},
        {code + "@mqtts://", "", "broker is not"},
        {code + "@host\n:1", "", "a character no invite has"},
        {code + "@h\xe2\x80\xae:1", "", "a character no invite has"},
        {code + "@" + std::string(400, 'a'), "", "too long"},
        {code + "@h:1", "ws://bad", "not a broker address"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ConnectionPlan plan;
        std::string error;
        EXPECT_FALSE(ConnectionPlan::Make(false, QString::fromStdString(c.text), QString::fromUtf8(c.broker), plan, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Matters most for the row with a line break in its address: the message must not copy it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The code contains the secret, and messages may be shown or logged. Its first 11
        // characters are enough to notice it, or a part of it, being repeated.
        EXPECT_EQ(error.find(code.substr(0, 11)), std::string::npos) << error;
        // A mistyped code is still nearly the whole secret, so it must not be repeated either.
        EXPECT_EQ(error.find(typo.substr(0, 11)), std::string::npos) << error;
    }
}

} // namespace
