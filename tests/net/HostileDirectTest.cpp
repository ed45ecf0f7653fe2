// The direct host's port as anyone on the network may use it while a match
// is played on it: strangers with garbage, huge lengths, another version,
// one byte at a time, two hundred connections, and a stranger's hello as
// the joiner's connection closes. The match goes on to one verified replay
// on both sides; the seat is never taken; the host's log stays short and
// its memory near where it was.
#include "Envelope.h"
#include "FrameReader.h"
#include "GoldenCheck.h"
#include "LoopbackSupport.h"
#include "Protocol.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Relays the joiner's connections to the host byte for byte; Cut closes
// the pair as a lost link would.
class RelayProxy
{
public:
    // Port 0 lets the system pick a free port, which Port then reports to the test.
    explicit RelayProxy(std::uint16_t hostPort) : hostPort(hostPort)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { Accept(); });
    }
    std::uint16_t Port() const { return server.serverPort(); }
    // The signals are disconnected first because abort emits disconnected, which would call Cut
    // again on the same pair. Deletion is put off because Cut may be running from a signal of the
    // very socket it closes. With both pointers null a further call does nothing, and the server
    // keeps listening, so the joiner can connect again.
    void Cut()
    {
        for (QTcpSocket* s : {joiner, host})
        {
            if (s)
            {
                s->disconnect();
                s->abort();
                s->deleteLater();
            }
        }
        joiner = host = nullptr;
    }

private:
    void Accept()
    {
        QTcpSocket* next = server.nextPendingConnection();
        if (!next)
            return;
        // One pair is relayed at a time: a newer connection closes the older pair before it takes
        // its place.
        Cut();
        joiner = next;
        host = new QTcpSocket(&server);
        // The connection is not awaited. What the joiner sends meanwhile stays in the socket's
        // write buffer until the host's side is connected.
        host->connectToHost(QHostAddress::LocalHost, hostPort);
        QObject::connect(joiner, &QTcpSocket::readyRead, [this] { host->write(joiner->readAll()); });
        QObject::connect(host, &QTcpSocket::readyRead, [this] { joiner->write(host->readAll()); });
        QObject::connect(joiner, &QTcpSocket::disconnected, [this] { Cut(); });
        QObject::connect(host, &QTcpSocket::disconnected, [this] { Cut(); });
    }

    std::uint16_t hostPort;
    QTcpServer server;
    QTcpSocket* joiner = nullptr;
    QTcpSocket* host = nullptr;
};

// Resident memory of a process, in kB.
long ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   5120 kB" loses its six-character label, is trimmed to "5120 kB" and
    // gives 5120. Without such a line the result is -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// A stranger's connection to the host.
struct Stranger
{
    explicit Stranger(std::uint16_t port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(2000);
    }
    void Write(const std::vector<std::uint8_t>& bytes)
    {
        socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    // A hello as a joiner, signed with the direct link's key.
    void Hello(std::uint16_t version)
    {
        // Apart from the version, which the caller picks, the fields are filled as for a real
        // joiner with the same golden hash, so a refusal can be put down to the version or to the
        // seat.
        Protocol::Message hello;
        hello.type = Protocol::MessageType::Hello;
        hello.version = version;
        hello.goldenHash = GoldenHash();
        hello.role = Protocol::Role::Join;
        hello.peerId = 0x5eed;
        // The test looks for this name in the host's output at the end.
        hello.name = "Mallory";
        Envelope seal(Envelope::DirectSecret(), Protocol::Role::Join);
        std::vector<std::uint8_t> bytes;
        FrameReader::Write(seal.Seal(Protocol::Encode(hello)), bytes);
        Write(bytes);
    }
    bool Closed() { return socket.state() == QAbstractSocket::UnconnectedState; }
    // The reason the host refused with; 0 when it did not close within 3 s.
    Protocol::RefuseReason RefusalAndClose()
    {
        int reason = 0;
        Spin(
            [&]
            {
                // Refusal empties the socket at each call, so the first reason found is kept; a
                // later, empty read would otherwise set it back to 0.
                reason = reason ? reason : Refusal();
                return Closed();
            },
            3000);
        return Closed() ? static_cast<Protocol::RefuseReason>(reason) : Protocol::RefuseReason{};
    }
    // The refusal the host answered with, if any.
    int Refusal()
    {
        const QByteArray bytes = socket.readAll();
        int reason = 0;
        Envelope open(Envelope::DirectSecret(), Protocol::Role::Join);
        // The reader outlives the call, so a frame split between two reads is completed by the
        // next one. Frames that do not open, do not decode or are not a refusal leave the reason
        // as it was.
        reader.Feed(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size()),
            [&](const std::uint8_t* data, std::size_t size)
            {
                std::vector<std::uint8_t> message;
                std::string error;
                Protocol::Message m;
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

// The match runs in two separate processes while the rows act on it one after another. The joiner
// goes through the proxy and the strangers straight to the host's port, so the last row can cut
// the joiner's connection alone.
TEST(HostileDirectPeers, NeitherTakeTheSeatNorStopTheMatch)
{
    EnsureApplication();
    QTemporaryDir dir;
    const QString hostReplay = dir.filePath("host.jrep");
    const QString joinReplay = dir.filePath("join.jrep");
    // 2.5 times real time: the match outlasts the strangers.
    const QStringList pace = {"--interval", "10", "--time-limit", "200"};
    Player host(QStringList{"--host", "0", "--replay", hostReplay} << pace);
    Spin([&] { return !host.Line("listening on port").isEmpty(); }, 10000);
    // The host was started with port 0, so its real port is read from its output. If that line
    // never came, the number is 0 and the test stops at the next check.
    const auto port = static_cast<std::uint16_t>(host.Line("listening on port").toUInt());
    ASSERT_NE(port, 0) << host.Output().toStdString();
    RelayProxy proxy(port);
    Player join(QStringList{"--join", "127.0.0.1:" + QString::number(proxy.Port()), "--replay", joinReplay,
                            "--seed", "2"}
                << pace);
    Spin([&] { return host.Output().contains("playing with"); }, 10000);
    ASSERT_TRUE(host.Output().contains("playing with")) << host.Output().toStdString();
    // Measured once the match is on, so that what the host allocates to start up does not count as
    // growth.
    const long memoryBefore = ResidentKb(host.process.processId());

    struct Row
    {
        const char* name;
        std::function<void()> act;
    };
    const auto random = [](std::size_t n)
    {
        std::vector<std::uint8_t> bytes(n);
        // A fixed pattern, the same on each run: 0, 138, 25, 163 and so on, repeating after 251
        // bytes.
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7919 % 251);
        return bytes;
    };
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
             // Two bytes of 0xff read as 65535 in either byte order, and the body that follows has
             // just that many bytes.
             std::vector<std::uint8_t> bytes = {0xff, 0xff};
             const std::vector<std::uint8_t> body = random(0xffff);
             bytes.insert(bytes.end(), body.begin(), body.end());
             s.Write(bytes);
             Spin([&] { return s.Closed(); }, 3000);
             EXPECT_TRUE(s.Closed());
         }},
        {"another version",
         [&]
         {
             Stranger s(port);
             s.Hello(Protocol::kVersion + 1);
             EXPECT_EQ(s.RefusalAndClose(), Protocol::RefuseReason::DifferentVersion);
         }},
        {"one byte a second",
         [&]
         {
             Stranger s(port);
             QElapsedTimer since;
             since.start();
             // Eight full rounds would take about 8 s, past the 7 s limit below. The host
             // therefore has to close while bytes are still coming in; a wait begun afresh at each
             // byte would not pass.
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
             // Held by pointer because a QTcpSocket can be neither copied nor moved.
             std::vector<std::unique_ptr<QTcpSocket>> many;
             for (int i = 0; i < 200; ++i)
             {
                 many.push_back(std::make_unique<QTcpSocket>());
                 many.back()->connectToHost(QHostAddress::LocalHost, port);
             }
             // The condition is never true, so the full two seconds pass and the event loop can
             // complete the connections. They close together when the vector goes out of scope.
             Spin([] { return false; }, 2000);
         }},
        {"a stranger as the joiner's connection closes",
         [&]
         {
             // Cut comes first, so the hello arrives when the joiner has no connection. Its
             // version, key and golden hash are right, so the answer Busy shows that the seat is
             // still held for the joiner.
             proxy.Cut();
             Stranger s(port);
             s.Hello(Protocol::kVersion);
             EXPECT_EQ(s.RefusalAndClose(), Protocol::RefuseReason::Busy);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.act();
        // Checked after each row, so that a host that stopped is reported under the name of the
        // row that stopped it.
        EXPECT_FALSE(host.Finished()) << host.Output().toStdString();
    }
    // Read before the replays are compared, while the host is still running: a process that has
    // ended has no memory figure to read.
    const long memoryAfter = ResidentKb(host.process.processId());

    ExpectSameVerifiedReplays(host, hostReplay, join, joinReplay);
    // Both figures are in kB, so the growth allowed is 20 MB.
    EXPECT_LT(memoryAfter - memoryBefore, 20 * 1024);
    EXPECT_FALSE(host.Output().contains("Mallory"));
    // 10240 bytes shared among 200 connections is about 51 each, so one longer line per connection
    // would already exceed the limit.
    EXPECT_LT(host.Output().toUtf8().size(), 10 * 1024) << host.Output().toStdString();
}

} // namespace
