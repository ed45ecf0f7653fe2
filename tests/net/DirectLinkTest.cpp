// A direct link cut and black-holed under a match, and the host's port as
// anyone on the network may use it while a match is played on it.
#include "ConnectionPlan.h"
#include "Envelope.h"
#include "FrameReader.h"
#include "GoldenCheck.h"
#include "LoopbackSupport.h"
#include "Protocol.h"
#include "RelayProxy.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Resident memory of a process, in kB.
long ResidentKb(qint64 pid)
{
    // /proc is a Linux interface, so elsewhere the file does not open and the result is -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmRSS:    1234 kB": dropping six characters removes the label, trimming
    // removes the padding, and the first word left is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// A stranger's connection to the host.
struct Stranger
{
    // Connects straight to the host's port, past the proxy, and blocks for up to 2 s until the
    // connection stands.
    explicit Stranger(std::uint16_t port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(2000);
    }
    // The socket queues the bytes and sends them as events are processed, which is why the cases
    // wait with Spin after writing.
    void Write(const std::vector<std::uint8_t>& bytes)
    {
        socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    // A hello as a joiner, signed with key.
    void Hello(const std::vector<std::uint8_t>& key, std::uint16_t version = Protocol::kVersion)
    {
        // The hash and the role are the ones a real joiner would send, so the key and the version
        // are what the cases vary.
        Protocol::Message hello;
        hello.type = Protocol::MessageType::Hello;
        hello.version = version;
        hello.goldenHash = GoldenHash();
        hello.role = Protocol::Role::Join;
        hello.peerId = 0x5eed;
        // The test later checks that this name does not appear in the host's output.
        hello.name = "Mallory";
        Envelope seal(key, Protocol::Role::Join);
        std::vector<std::uint8_t> bytes;
        // The order matters: the message is encoded, then sealed with the key, then framed, and
        // the receiving side undoes the three in reverse.
        FrameReader::Write(seal.Seal(Protocol::Encode(hello)), bytes);
        Write(bytes);
    }
    bool Closed() { return socket.state() == QAbstractSocket::UnconnectedState; }
    // The reason the host refused with; 0 when it did not close within 3 s.
    Protocol::RefuseReason RefusalAndClose(const std::vector<std::uint8_t>& key)
    {
        int reason = 0;
        Spin(
            [&]
            {
                // Refusal empties the socket on each call, so the first reason found is kept; a
                // later poll would otherwise overwrite it with 0.
                reason = reason ? reason : Refusal(key);
                return Closed();
            },
            3000);
        return Closed() ? static_cast<Protocol::RefuseReason>(reason) : Protocol::RefuseReason{};
    }
    // The refusal the host answered with, if any.
    int Refusal(const std::vector<std::uint8_t>& key)
    {
        // Takes whatever has arrived so far, which may be half a frame; the reader is a member and
        // keeps the rest for the next call.
        const QByteArray bytes = socket.readAll();
        int reason = 0;
        // Opened in the joiner's role, the side this connection claims to be.
        Envelope open(key, Protocol::Role::Join);
        reader.Feed(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size()),
            [&](const std::uint8_t* data, std::size_t size)
            {
                std::vector<std::uint8_t> message;
                std::string error;
                Protocol::Message m;
                // The conditions run in order: the frame must open with the key, then decode, then
                // be a refusal. If one fails, the reason stays 0.
                if (open.Open(data, size, message, error) &&
                    Protocol::Decode(message.data(), message.size(), m, error) &&
                    m.type == Protocol::MessageType::Refuse)
                    reason = m.reason;
            },
            [](const std::string&) {});
        return reason;
    }

    QTcpSocket socket;
    FrameReader reader{Envelope::kMaxBytes};
};

// A stranger's datagrams to the host's port, from the joiner's address.
struct DatagramStranger
{
    // Port 0 takes a free port, so the datagrams share the joiner's loopback address but come from
    // another port.
    explicit DatagramStranger(std::uint16_t port) : port(port) { socket.bind(QHostAddress::LocalHost, 0); }
    void Send(const std::vector<std::uint8_t>& bytes)
    {
        socket.writeDatagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                             QHostAddress::LocalHost, port);
    }
    // The host sent it nothing (its copies go to the joiner alone).
    bool Unanswered()
    {
        // Silence can be shown only by waiting, so the whole 1.5 s passes before the look at the
        // socket.
        Spin([] { return false; }, 1500);
        return !socket.hasPendingDatagrams();
    }

    std::uint16_t port;
    QUdpSocket socket;
};

// A match through a link that is closed or drops everything for a while:
// the joiner connects anew and both play on from where they were, to one
// verified replay; a hole longer than the match may wait ends it, saved.
TEST(DirectLink, ResumesAfterAShortCutAndEndsSavedAfterALongOne)
{
    EnsureApplication();
    struct Row
    {
        const char* name;
        RelayProxy::Hole hole;
        int forMs;
        // --lost-after: how long the players wait for the link once it is silent.
        int lostAfterS;
    };
    // The first two holes are far shorter than the 30 s the players wait; the third lasts 9 s
    // against a wait of 4 s, which tests giving up without a long run.
    const Row rows[] = {
        {"closed for 3 s", RelayProxy::Hole::Closed, 3000, 30},
        {"black-holed for 5 s", RelayProxy::Hole::BlackHoled, 5000, 30},
        {"black-holed past the wait", RelayProxy::Hole::BlackHoled, 9000, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString hostReplay = dir.filePath("host.jrep");
        const QString joinReplay = dir.filePath("join.jrep");
        const QStringList common = {"--interval", "10", "--time-limit", "200", "--lost-after",
                                    QString::number(row.lostAfterS)};
        Player host(QStringList{"--host", "0", "--replay", hostReplay} << common);
        const std::uint16_t port = ListeningPort(host);
        ASSERT_NE(port, 0) << host.Output().toStdString();
        // Just the joiner goes through the proxy, so the host sees its link fail while its own
        // port stays open.
        RelayProxy proxy(port);
        Player join(QStringList{"--join", DirectInvite(host, proxy.Port()), "--replay", joinReplay, "--seed", "2"}
                    << common);
        Spin([&] { return host.Output().contains("playing with"); }, 10000);
        // Lets the match run for 2 s, so there is a position to resume from.
        Spin([] { return false; }, 2000);
        proxy.SetHole(row.hole);
        Spin([] { return false; }, row.forMs);
        proxy.SetHole(RelayProxy::Hole::None);
        // In numbers, 30000 > 3000 and 30000 > 5000 resume, while 4000 > 9000 is false and falls
        // through to the ending below.
        if (row.lostAfterS * 1000 > row.forMs)
        {
            // Back, and playing on, soon after the link is.
            QElapsedTimer back;
            back.start();
            Spin([&] { return host.Output().contains("link back") && join.Output().contains("link back"); },
                 10000);
            EXPECT_LT(back.elapsed(), 3000) << host.Output().toStdString() << join.Output().toStdString();
            ExpectSameVerifiedReplays(host, hostReplay, join, joinReplay);
            continue;
        }
        // Both players must finish without a further signal, as the match is over for them once
        // their wait has run out.
        Spin([&] { return host.Finished() && join.Finished(); }, 20000);
        for (auto [player, replay] : {std::pair{&host, hostReplay}, std::pair{&join, joinReplay}})
        {
            EXPECT_TRUE(player->Output().contains("ended: connection lost")) << player->Output().toStdString();
            MatchRecord record;
            std::string error;
            ASSERT_TRUE(ReplayFile::Load(replay.toStdString(), record, error)) << error;
            // The loaded replay must say that the match was unfinished, not that somebody won.
            EXPECT_EQ(record.end, MatchEnd::InProgress);
        }
    }
}

// The host's key, as a player given the invite derives it.
std::vector<std::uint8_t> KeyOf(const QString& invite)
{
    // Builds the same plan a player would from the invite text. EXPECT is used because ASSERT
    // returns without a value and would not compile in a function that returns one.
    ConnectionPlan plan;
    std::string error;
    EXPECT_TRUE(ConnectionPlan::Make(false, invite, {}, plan, error)) << error;
    return plan.Secret();
}

// One match is played while the rows act against the host's port one after another. The strangers
// connect to that port directly; the joiner goes through the proxy, which records its frames, can
// cut its link and counts the connections the host closes. At the end the match must have finished
// as if nothing had happened.
TEST(HostileDirectPeers, NeitherTakeTheSeatNorStopTheMatch)
{
    EnsureApplication();
    QTemporaryDir dir;
    const QString hostReplay = dir.filePath("host.jrep");
    const QString joinReplay = dir.filePath("join.jrep");
    // 2.5 times real time: the match outlasts the strangers.
    const QStringList pace = {"--interval", "10", "--time-limit", "200"};
    Player host(QStringList{"--host", "0", "--replay", hostReplay} << pace);
    const std::uint16_t port = ListeningPort(host);
    ASSERT_NE(port, 0) << host.Output().toStdString();
    RelayProxy proxy(port);
    const QString invite = DirectInvite(host, proxy.Port());
    Player join(QStringList{"--join", invite, "--replay", joinReplay, "--seed", "2"} << pace);
    Spin([&] { return host.Output().contains("playing with"); }, 10000);
    ASSERT_TRUE(host.Output().contains("playing with")) << host.Output().toStdString();
    // Measured once the match is running, so that the memory of starting it is not blamed on the
    // strangers.
    const long memoryBefore = ResidentKb(host.process.processId());
    const std::vector<std::uint8_t> key = KeyOf(invite);
    // Another match's invite: the address without this match's secret.
    const std::vector<std::uint8_t> wrongKey =
        KeyOf(QString::fromStdString(InviteCode::Random().Text()) + "@127.0.0.1:1");

    struct Row
    {
        const char* name;
        std::function<void()> act;
    };
    // Despite the name the bytes are the same on every run: 0, 138, 25 and so on, none above 250,
    // so a failure can be repeated.
    const auto random = [](std::size_t n)
    {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7919 % 251);
        return bytes;
    };
    // The host neither answers nor hands the connection the seat: it would
    // send it the match's start, and close the joiner's connection.
    const auto ignored = [&](Stranger& s)
    {
        // Waits out 1.5 s, since an answer or a handover could come late.
        Spin([] { return false; }, 1500);
        EXPECT_EQ(s.socket.bytesAvailable(), 0);
        // Had the host given the stranger the seat, it would have closed the joiner's connection
        // and raised this count.
        EXPECT_EQ(proxy.hostClosures, 0);
    };
    // The rows share one host and one match and run in this order. The two that cut the joiner's
    // link stand last, so the earlier ones meet an undisturbed connection.
    const Row rows[] = {
        {"garbage",
         [&]
         {
             Stranger s(port);
             s.Write(random(100 * 1024));
             Spin([&] { return s.Closed(); }, 3000);
             EXPECT_TRUE(s.Closed());
         }},
        {"a huge length",
         [&]
         {
             Stranger s(port);
             // The two leading bytes spell 0xffff and just as many bytes follow, so the host has
             // no shortage of data to wait for and is expected to close.
             std::vector<std::uint8_t> bytes = {0xff, 0xff};
             const std::vector<std::uint8_t> body = random(0xffff);
             bytes.insert(bytes.end(), body.begin(), body.end());
             s.Write(bytes);
             Spin([&] { return s.Closed(); }, 3000);
             EXPECT_TRUE(s.Closed());
         }},
        {"the address without the secret",
         [&]
         {
             Stranger s(port);
             // The hello is well formed and sealed correctly, but with the key of another invite.
             // The host is expected to stay silent, not to send a refusal.
             s.Hello(wrongKey);
             ignored(s);
         }},
        {"the joiner's own frames sent again",
         [&]
         {
             // Without recorded frames the row would prove nothing. ASSERT leaves just this
             // lambda, so the other rows still run.
             ASSERT_FALSE(proxy.fromJoiner.isEmpty());
             Stranger s(port);
             // These bytes carry genuine seals made with the right key, so the key alone does not
             // tell them from the joiner's.
             s.Write({proxy.fromJoiner.begin(), proxy.fromJoiner.end()});
             ignored(s);
         }},
        {"the invite on another version",
         [&]
         {
             Stranger s(port);
             // The key is right, so the host can read the hello and is expected to say why it
             // refuses; the version differs by one.
             s.Hello(key, Protocol::kVersion + 1);
             EXPECT_EQ(s.RefusalAndClose(key), Protocol::RefuseReason::DifferentVersion);
         }},
        {"one byte a second",
         [&]
         {
             Stranger s(port);
             QElapsedTimer since;
             since.start();
             // A byte arrives each second, so a limit on idle time alone would not end this. The
             // loop could go on for 8 s, and the host must close within 7 s of the start.
             for (int i = 0; i < 8 && !s.Closed(); ++i)
             {
                 s.Write({0x01});
                 Spin([&] { return s.Closed(); }, 1000);
             }
             EXPECT_TRUE(s.Closed());
             EXPECT_LT(since.elapsed(), 7000);
         }},
        {"two hundred connections",
         [&]
         {
             // The sockets are held together for 2 s and close when the vector goes. What this row
             // proves is checked outside it: the host still runs, and its memory stays within the
             // bound.
             std::vector<std::unique_ptr<QTcpSocket>> many;
             for (int i = 0; i < 200; ++i)
             {
                 many.push_back(std::make_unique<QTcpSocket>());
                 many.back()->connectToHost(QHostAddress::LocalHost, port);
             }
             Spin([] { return false; }, 2000);
         }},
        {"a flood of garbage datagrams",
         [&]
         {
             DatagramStranger s(port);
             // Sizes run from 100 to 999 bytes, as i % 900 adds 0 to 899.
             for (int i = 0; i < 5000; ++i)
                 s.Send(random(100 + i % 900));
             EXPECT_TRUE(s.Unanswered());
         }},
        {"datagrams signed without the secret",
         [&]
         {
             DatagramStranger s(port);
             // A heartbeat is a valid message, so the wrong key is what should make the host
             // ignore it.
             Protocol::Message beat;
             beat.type = Protocol::MessageType::Heartbeat;
             Envelope seal(wrongKey, Protocol::Role::Join, 1ull << 60);
             std::vector<std::uint8_t> bytes;
             FrameReader::Write(seal.Seal(Protocol::Encode(beat)), bytes);
             for (int i = 0; i < 50; ++i)
                 s.Send(bytes);
             EXPECT_TRUE(s.Unanswered());
         }},
        {"the joiner's own frames sent again as datagrams",
         [&]
         {
             ASSERT_FALSE(proxy.fromJoiner.isEmpty());
             DatagramStranger s(port);
             FrameReader reader(Envelope::kMaxBytes);
             // The recorded stream is split into frames, and each goes out as a datagram of its
             // own. Feed hands over the content without its framing, so Write puts the framing
             // back.
             reader.Feed(
                 reinterpret_cast<const std::uint8_t*>(proxy.fromJoiner.constData()),
                 static_cast<std::size_t>(proxy.fromJoiner.size()),
                 [&](const std::uint8_t* data, std::size_t size)
                 {
                     std::vector<std::uint8_t> datagram;
                     FrameReader::Write({data, data + size}, datagram);
                     s.Send(datagram);
                 },
                 [](const std::string&) {});
             EXPECT_TRUE(s.Unanswered());
         }},
        {"a stranger as the joiner's connection closes",
         [&]
         {
             // The stranger calls just after the joiner's connection has gone, when the seat might
             // look free; without the secret it must still be ignored.
             proxy.Cut();
             Stranger s(port);
             s.Hello(wrongKey);
             ignored(s);
         }},
        {"a third machine with the invite as the joiner's connection closes",
         [&]
         {
             // Here the key is right, so the host answers, and its Busy shows that the seat is
             // kept for the joiner who is on the way back.
             proxy.Cut();
             Stranger s(port);
             s.Hello(key);
             EXPECT_EQ(s.RefusalAndClose(key), Protocol::RefuseReason::Busy);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.act();
        // Checked after each row, so a host that stopped is reported under the row that stopped
        // it.
        EXPECT_FALSE(host.Finished()) << host.Output().toStdString();
    }
    // Read while the host is still running, since the process and its /proc entry go away once the
    // match ends.
    const long memoryAfter = ResidentKb(host.process.processId());

    // The joiner, cut twice by the last rows, must have come back and produced the same replay as
    // the host.
    ExpectSameVerifiedReplays(host, hostReplay, join, joinReplay);
    // The figures are in kB, so the limit on growth is 20 MiB.
    EXPECT_LT(memoryAfter - memoryBefore, 20 * 1024);
    EXPECT_FALSE(host.Output().contains("Mallory"));
    // Bounds the output to 10 KiB, so thousands of bad datagrams must not each leave a line.
    EXPECT_LT(host.Output().toUtf8().size(), 10 * 1024) << host.Output().toStdString();
}

} // namespace
