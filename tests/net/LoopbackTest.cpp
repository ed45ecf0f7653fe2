// Two jaxo_netplayer processes play whole matches on 127.0.0.1: direct, through
// a faulty proxy, through a broker of the test's own; one killed; versions apart.
#include "BrokerTransport.h"
#include "CReplayVerifier.h"
#include "DirectTransport.h"
#include "Envelope.h"
#include "FrameReader.h"
#include "InviteCode.h"
#include "LoopbackSupport.h"
#include "TestBroker.h"
#include "LoadRun.h"
#include "Protocol.h"
#include "ReplayFile.h"
#include "CRandom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>

namespace
{

// Plays the match 5 times faster than real time.
const QStringList kFast = {"--interval", "5", "--time-limit", "120"};

// A TCP proxy between the joiner and the host that sees frames: delays,
// duplicates and reorders them, stalls the link, and adds noise frames.
class FaultyProxy
{
public:
    // What the proxy does to the link. Times are milliseconds on the proxy's own clock, which
    // starts when the proxy is built, not when a joiner connects.
    struct Faults
    {
        int delayMs = 20;
        double duplicate = 0.05;
        // The share of real frames held 30 ms longer, so that frames read shortly after them
        // overtake them.
        double reorder = 0.05;
        // A frame due between 4000 and 9000 ms is held until 9000. One read at 3985 is due at 4005
        // with the 20 ms delay, so it is already caught by the stall.
        std::int64_t stallFromMs = 4000;
        std::int64_t stallForMs = 5000;
        // One budget for both directions together. Flush spends at most 4 of it per direction in a
        // pass, so 10000 frames need at least 1250 passes with both sockets connected.
        int noiseFrames = 10000;
    };

    FaultyProxy(std::uint16_t hostPort, const Faults& faults) : hostPort(hostPort), faults(faults)
    {
        // Port 0 lets the system choose a free port; Port() tells which, for the invite the joiner
        // is given.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { Accept(); });
        // Frames leave from this timer and not from Read, so a due time is met to within about one
        // interval of 2 ms.
        flush.setInterval(2);
        QObject::connect(&flush, &QTimer::timeout, [this] { Flush(); });
        flush.start();
        clock.start();
    }
    std::uint16_t Port() const { return server.serverPort(); }
    int NoiseSent() const { return noiseSent; }

private:
    // One way of the link: frames cut from what one socket sent, waiting to be written to the
    // other.
    struct Direction
    {
        QTcpSocket* to = nullptr;
        // A read can end in the middle of a frame, so the unfinished part has to stay here until
        // the next one. The two ways must not share a reader.
        FrameReader reader{Envelope::kMaxBytes};
        // Pairs of due time and payload, in order of arrival. Due times need not rise along the
        // queue, since a reordered frame carries a later one than those behind it.
        std::deque<std::pair<std::int64_t, std::vector<std::uint8_t>>> pending;
    };

    void Accept()
    {
        QTcpSocket* joiner = server.nextPendingConnection();
        if (!joiner)
            return;
        // The joiner gave up on a link held too long and connects anew: the
        // old pair and what it held are gone.
        for (Direction& d : dirs)
        {
            if (d.to)
            {
                // The signals go first: a late readyRead of the old socket would otherwise feed
                // its bytes into the Direction the new pair now uses.
                d.to->disconnect();
                d.to->abort();
                d.to->deleteLater();
            }
            d.to = nullptr;
            d.pending.clear();
            // A new reader drops the half frame the old link may have ended in. Kept, it would
            // swallow the beginning of the new stream and put every later length out of place.
            d.reader = FrameReader(Envelope::kMaxBytes);
        }
        // The server is its parent, as it is the joiner's, so both sockets are freed with the
        // proxy at the latest.
        auto* host = new QTcpSocket(&server);
        host->connectToHost(QHostAddress::LocalHost, hostPort);
        // The first direction carries joiner to host and the second host to joiner, so each
        // socket's reads below go to the direction whose target is the other socket.
        dirs[0].to = host;
        dirs[1].to = joiner;
        QObject::connect(joiner, &QTcpSocket::readyRead, [this, joiner] { Read(*joiner, dirs[0]); });
        QObject::connect(host, &QTcpSocket::readyRead, [this, host] { Read(*host, dirs[1]); });
    }

    void Read(QTcpSocket& from, Direction& d)
    {
        const QByteArray bytes = from.readAll();
        // Calls back once for each whole frame, which may be none or several for one read. The
        // payload comes without its length; Flush writes that again.
        d.reader.Feed(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size()),
            [&](const std::uint8_t* data, std::size_t size)
            {
                // A frame read at 100 ms is due at 120. If the draw below picks it for reordering
                // it is due at 150, and a frame read at 110 and due at 130 goes out before it.
                std::int64_t due = clock.elapsed() + faults.delayMs;
                const std::int64_t stallEnd = faults.stallFromMs + faults.stallForMs;
                if (due >= faults.stallFromMs && due < stallEnd)
                    due = stallEnd;
                std::vector<std::uint8_t> frame(data, data + size);
                // Added after the stall is applied, so a stalled frame can still be overtaken: it
                // leaves at 9030 while the others leave at 9000.
                if (random.Unit() < faults.reorder)
                    due += 30;
                // Both copies get the same due time and so leave together, carrying the same
                // bytes: the receiver has to recognise the second as one it already had.
                const int copies = random.Unit() < faults.duplicate ? 2 : 1;
                for (int i = 0; i < copies; ++i)
                    d.pending.push_back({due, frame});
            },
            [](const std::string&) {});
    }

    void Flush()
    {
        const std::int64_t now = clock.elapsed();
        for (Direction& d : dirs)
        {
            // The connection to the host is still being made just after Accept. Until then frames
            // stay queued instead of being lost, and no noise is spent.
            if (!d.to || d.to->state() != QAbstractSocket::ConnectedState)
                continue;
            // Everything for this direction is gathered into one write: the noise of this pass
            // first, then the real frames that are due.
            std::vector<std::uint8_t> out;
            // Noise between real frames: random bytes, and now and then a
            // length no frame may have.
            for (int i = 0; i < 4 && noiseSent < faults.noiseFrames; ++i, ++noiseSent)
            {
                std::vector<std::uint8_t> noise(static_cast<std::size_t>(random.Between(1, 80)));
                for (auto& b : noise)
                    b = static_cast<std::uint8_t>(random.Between(0, 255));
                // Counting starts at 0, so the first noise frame and each five-hundredth after it
                // grow to 5000 bytes: twenty of them in 10000.
                if (noiseSent % 500 == 0)
                    noise.resize(5000);
                // Noise gets a correct length in front, like a real frame. The stream stays in
                // step, and the receiver has to refuse the noise for its size or content.
                FrameReader::Write(noise, out);
            }
            // The whole queue is searched. Stopping at the first frame not yet due would keep back
            // the later ones that should overtake it, and nothing would be reordered.
            for (auto it = d.pending.begin(); it != d.pending.end();)
            {
                if (it->first <= now)
                {
                    FrameReader::Write(it->second, out);
                    // Erasing invalidates the iterator, so the loop goes on from the one returned
                    // and steps forward itself only when nothing was erased.
                    it = d.pending.erase(it);
                }
                else
                    ++it;
            }
            if (!out.empty())
                d.to->write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size()));
        }
    }

    std::uint16_t hostPort;
    Faults faults;
    QTcpServer server;
    QTimer flush;
    QElapsedTimer clock;
    Direction dirs[2];
    // A fixed seed gives the same row of draws on each run. Which frame gets which draw still
    // depends on timing, because noise and both directions share the generator.
    CRandom random{77};
    int noiseSent = 0;
};

// Gives each test a directory of its own for replays, certificates and broker settings, and the
// helpers that start both players with matching options.
class Loopback : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    QString File(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A CA and a certificate it signed for 127.0.0.1 (server.crt, server.key),
    // and another CA (other.crt) that signed nothing here.
    bool MakeCertificates() const
    {
        const QString ec = QStringLiteral("ec");
        const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
        QFile extensions(File("server.ext"));
        if (!extensions.open(QIODevice::WriteOnly))
            return false;
        // The certificate is valid for the address and not for a name; the TLS test counts on
        // localhost being refused.
        extensions.write("subjectAltName=IP:127.0.0.1\n");
        extensions.close();
        // The order matters: the last step signs the request made by the third with the key and
        // certificate made by the first. The keys have no passphrase, so nothing stops to ask for
        // one.
        const QStringList steps[] = {
            {"req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-days", "1", "-subj", "/CN=Test CA",
             "-keyout", File("ca.key"), "-out", File("ca.crt")},
            {"req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-days", "1", "-subj",
             "/CN=Other CA", "-keyout", File("other.key"), "-out", File("other.crt")},
            {"req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
             File("server.key"), "-out", File("server.csr")},
            {"x509", "-req", "-in", File("server.csr"), "-CA", File("ca.crt"), "-CAkey", File("ca.key"),
             "-CAcreateserial", "-days", "1", "-extfile", File("server.ext"), "-out", File("server.crt")},
        };
        for (const QStringList& step : steps)
        {
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start(QStringLiteral("openssl"), step);
            // Also covers an openssl that could not be started. Its error output is merged with
            // the rest, so the failure shows what it said.
            if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            {
                ADD_FAILURE() << "openssl " << step.join(' ').toStdString() << ": "
                              << openssl.readAll().toStdString();
                return false;
            }
        }
        return true;
    }

    // The leading :: reaches the free function of the same name, which this member hides; without
    // it the name lookup would stop at the member.
    void ExpectSameVerifiedReplays(Player& host, Player& join)
    {
        ::ExpectSameVerifiedReplays(host, File("host.jrep"), join, File("join.jrep"));
    }

    // A generated level with changing wind, chosen on the host alone.
    static constexpr const char* kLevelCode = "04TJ-JRQX";
    // Only the host is given the level and the wind. The joiner can print the same line only if it
    // learnt both over the link.
    static void ExpectBothPlayedTheHostsLevel(Player& host, Player& join)
    {
        const QString played = QStringLiteral("played level Random %1, wind changing").arg(kLevelCode);
        EXPECT_TRUE(host.Output().contains(played)) << host.Output().toStdString();
        EXPECT_TRUE(join.Output().contains(played)) << join.Output().toStdString();
    }

    // The list is taken by value, so the common options are added to a copy. The replay name has
    // to agree with the one ExpectSameVerifiedReplays reads.
    QStringList Host(QStringList args) const { return args << "--replay" << File("host.jrep") << kFast; }
    QStringList Join(QStringList args) const
    {
        return args << "--replay" << File("join.jrep") << "--seed"
                    << "2" << kFast;
    }

    // Removed with the fixture, which outlives the test body's own objects: players and broker are
    // gone before their files are.
    QTemporaryDir dir;
};

TEST_F(Loopback, DirectWholeMatch)
{
    Player host(Host({"--host", "0", "--level", kLevelCode, "--wind", "changing"}));
    // The host was told port 0 and chooses one itself, so the joiner cannot be started before the
    // choice is known. A 0 here means it was not learnt.
    const std::uint16_t port = ListeningPort(host);
    ASSERT_NE(port, 0) << host.Output().toStdString();
    Player join(Join({"--join", DirectInvite(host, port)}));
    ExpectSameVerifiedReplays(host, join);
    ExpectBothPlayedTheHostsLevel(host, join);
}

// A window that closes right after telling the other machine it leaves:
// the frame still arrives.
TEST_F(Loopback, AFrameSentJustBeforeClosingArrives)
{
    const std::unique_ptr<DirectTransport> host = DirectTransport::Host(0);
    std::string error;
    ASSERT_TRUE(host->Open(error)) << error;
    std::vector<std::uint8_t> received;
    Transport::Handlers handlers;
    handlers.received = [&](const std::uint8_t* data, std::size_t size)
    {
        received.assign(data, data + size);
    };
    // Set before the joining side exists, so no frame can arrive without a handler.
    host->SetHandlers(handlers);
    std::unique_ptr<DirectTransport> join = DirectTransport::Join(QStringLiteral("127.0.0.1"), host->Port());
    ASSERT_TRUE(join->Open(error)) << error;
    // Both ends have to be up before the send, so that the test is about closing and not about a
    // link still being made.
    Spin([&] { return host->Up() && join->Up(); }, 5000);
    ASSERT_TRUE(host->Up() && join->Up());
    // The wait below ends when something non-empty was received, so the frame needs content; the
    // comparison then shows it came whole.
    const std::vector<std::uint8_t> last(64, 0x5a);
    join->Send(last);
    // The transport is destroyed right after Send. The frame arrives only if closing does not
    // throw away what was still queued.
    join.reset();
    Spin([&] { return !received.empty(); }, 3000);
    EXPECT_EQ(received, last);
}

TEST_F(Loopback, ThroughAProxyThatDelaysDuplicatesReordersStallsAndAddsNoise)
{
    Player host(Host({"--host", "0"}));
    FaultyProxy proxy(ListeningPort(host), {});
    // The invite carries the host's code but the proxy's port, so all the joiner sends and
    // receives passes through the faults.
    Player join(Join({"--join", DirectInvite(host, proxy.Port())}));
    ExpectSameVerifiedReplays(host, join);
    // The counter stops exactly at the limit. Reaching it shows that the match lasted long enough
    // to take all the noise.
    EXPECT_EQ(proxy.NoiseSent(), 10000);
    // The stall was seen, and the match resumed.
    EXPECT_TRUE(host.Output().contains("waiting for Player 2")) << host.Output().toStdString();
    // Comes from the 5000 byte noise: the host skipped such a frame, said so, and could still read
    // what followed.
    EXPECT_TRUE(host.Output().contains("dropped oversized frame"));
}

TEST_F(Loopback, BrokerWholeMatchWithAForgerInTheRoom)
{
    // The port is needed in advance, because it goes into the broker's settings as well as into
    // both players' addresses.
    const std::uint16_t port = FreePort();
    Broker broker;
    if (!broker.Start(File("mosquitto.conf"), QStringLiteral("listener %1 127.0.0.1\n").arg(port), port))
        GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";

    // Made here and not by the host, so that both command lines can be given it and the forger can
    // copy its room.
    const InviteCode code = InviteCode::Random();
    const QString address = "127.0.0.1:" + QString::number(port);
    const QString text = QString::fromStdString(code.Text());
    Player host(Host({"--host", "--broker", address, "--code", text, "--level", kLevelCode, "--wind", "changing"}));
    Player join(Join({"--join", text, "--broker", address}));

    // Someone who read the room from the broker's topics, but has no secret.
    InviteCode forged = code;
    // The room stays the same, so the forger meets the players' topics. XOR with a value other
    // than zero is certain to change the byte, so the secret is wrong whatever the random code
    // was.
    forged.secret[0] ^= 0x55;
    // It takes the host's role, so what it publishes goes to the joiner.
    BrokerTransport forger(QStringLiteral("127.0.0.1"), port, false, forged, Protocol::Role::Host);
    std::string error;
    ASSERT_TRUE(forger.Open(error)) << error;
    // Seals as a host would, but under the wrong secret: the frames have the right form and fail
    // only at authentication.
    Envelope seal({forged.secret.begin(), forged.secret.end()}, Protocol::Role::Host);
    QTimer moves;
    // Counts up from 1 as a real host's ticks do, so that a forged tick is not refused merely for
    // an odd number.
    std::uint32_t tick = 1;
    QObject::connect(&moves, &QTimer::timeout,
                     [&]
                     {
                         Protocol::Message m;
                         m.type = Protocol::MessageType::Tick;
                         m.tick = tick++;
                         m.milliseconds = 25;
                         // A command with a visible effect: had a forged tick been played, the
                         // joiner's match would have been reset without the host.
                         m.command.Add({CommandType::StartReset});
                         forger.Send(seal.Seal(Protocol::Encode(m)));
                     });
    moves.start(20);

    ExpectSameVerifiedReplays(host, join);
    ExpectBothPlayedTheHostsLevel(host, join);
    // Shows that the forged frames did reach the joiner. Without this the match could pass because
    // the forger was never heard.
    EXPECT_TRUE(join.Output().contains("dropped forged or damaged frame (authentication fails)"))
        << join.Output().toStdString();
}

// A broker that passes any message on (up to 64 MB): someone in the room
// publishes 40 MB on each player's topic. The broker keeps it from both,
// who asked for nothing larger than a frame, and the match goes on.
TEST_F(Loopback, AFortyMegabyteMessageInTheRoomNeverReachesThePlayers)
{
    const std::uint16_t port = FreePort();
    Broker broker;
    if (!broker.Start(File("mosquitto.conf"), QStringLiteral("listener %1 127.0.0.1\n").arg(port), port,
                      64 * 1024 * 1024))
        GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
    const InviteCode code = InviteCode::Random();
    const QString address = "127.0.0.1:" + QString::number(port);
    const QString text = QString::fromStdString(code.Text());
    Player host(Host({"--host", "--broker", address, "--code", text, "--level", kLevelCode, "--wind", "changing"}));
    Player join(Join({"--join", text, "--broker", address}));
    // The flood must hit a match that is running, so wait until the players have met.
    Spin([&] { return host.Output().contains("playing with"); }, 20000);
    ASSERT_TRUE(host.Output().contains("playing with")) << host.Output().toStdString();

    // As each player: a publish on its topic goes to the other.
    std::unique_ptr<BrokerTransport> flooders[] = {
        std::make_unique<BrokerTransport>(QStringLiteral("127.0.0.1"), port, false, code, Protocol::Role::Host),
        std::make_unique<BrokerTransport>(QStringLiteral("127.0.0.1"), port, false, code, Protocol::Role::Join)};
    // 40 MB is below the 64 MB this broker takes, so the broker's own limit does not explain why
    // the message stays away from the players.
    const std::vector<std::uint8_t> flood(40u * 1024 * 1024, 0x5a);
    for (auto& flooder : flooders)
    {
        std::string error;
        ASSERT_TRUE(flooder->Open(error)) << error;
        // A successful Open does not yet mean connected; the flood is sent once the transport is
        // up.
        Spin([&] { return flooder->Up(); }, 10000);
        ASSERT_TRUE(flooder->Up());
        flooder->Send(flood);
    }
    // The match must still finish with equal replays on both sides, although both topics were
    // flooded.
    ExpectSameVerifiedReplays(host, join);
    for (Player* p : {&host, &join})
        EXPECT_FALSE(p->Output().contains("dropped a message of")) << p->Output().toStdString();
}

// A broker that speaks TLS, with a certificate from a CA made for the test:
// a match over TLS plays through; each way of getting TLS wrong ends at
// once with its reason, never waiting or falling back to plain.
TEST_F(Loopback, BrokerOverTlsAndEachWayOfGettingItWrong)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "openssl is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(MakeCertificates());
    const std::uint16_t tlsPort = FreePort();
    const std::uint16_t plainPort = FreePort();
    Broker broker;
    // The certificate lines belong to the listener above them, so the second listener stays plain.
    // The first arg fills %1, the three paths fill %2 to %4, and the last port takes %5, the
    // lowest place left.
    const QString listeners = QStringLiteral("listener %1 127.0.0.1\ncafile %2\ncertfile %3\nkeyfile %4\n"
                                             "listener %5 127.0.0.1\n")
                                  .arg(tlsPort)
                                  .arg(File("ca.crt"), File("server.crt"), File("server.key"))
                                  .arg(plainPort);
    if (!broker.Start(File("mosquitto.conf"), listeners, tlsPort))
        GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";

    const QString tls = "mqtts://127.0.0.1:" + QString::number(tlsPort);
    const QString code = QString::fromStdString(InviteCode::Random().Text());
    {
        // The block ends both players before the wrong ways are tried against the same broker.
        // This match also shows that the certificates work, so the refusals below are not caused
        // by bad files.
        Player host(Host({"--host", "--broker", tls, "--ca-file", File("ca.crt"), "--code", code}));
        Player join(Join({"--join", code, "--broker", tls, "--ca-file", File("ca.crt")}));
        ExpectSameVerifiedReplays(host, join);
    }

    // One wrong way in each row: the address, the CA file if there is one, and a part of what the
    // player must print. In the row with localhost the CA is right and the port too; only the name
    // differs from the certificate's 127.0.0.1.
    const struct
    {
        const char* name;
        QString broker;
        QString caFile;
        const char* says;
    } rows[] = {
        {"plain at the TLS port",
         "mqtt://127.0.0.1:" + QString::number(tlsPort),
         {},
         "closed the connection before answering; if it wants TLS use mqtts://"},
        {"the system's CAs only", tls, {}, "certificate verify failed"},
        {"a CA that did not sign it", tls, File("other.crt"), "certificate verify failed"},
        {"a name the certificate is not for", "mqtts://localhost:" + QString::number(tlsPort), File("ca.crt"),
         "certificate verify failed"},
        {"TLS at a plain port", "mqtts://127.0.0.1:" + QString::number(plainPort), File("ca.crt"),
         "does not answer in TLS"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A host alone is enough: it must fail at the broker, before a second player matters.
        QStringList args = {"--host", "--broker", row.broker, "--code", code};
        if (!row.caFile.isEmpty())
            args << "--ca-file" << row.caFile;
        Player player(args);
        // A player that kept waiting or trying again would still be running after 10 seconds, and
        // the next line would fail.
        Spin([&] { return player.Finished(); }, 10000);
        ASSERT_TRUE(player.Finished()) << player.Output().toStdString();
        EXPECT_EQ(player.process.exitCode(), 1);
        EXPECT_TRUE(player.Output().contains(row.says)) << player.Output().toStdString();
    }
}

TEST_F(Loopback, ManyBrokerMatchesInOneProcess)
{
    const std::uint16_t port = FreePort();
    Broker broker;
    // setup.sh installs it: a missing one fails here.
    ASSERT_TRUE(
        broker.Start(File("mosquitto.conf"), QStringLiteral("listener %1 127.0.0.1\n").arg(port), port));
    LoadRun::Options options;
    // No scheme and a port other than 8883 mean a plain connection, which is what this listener
    // speaks.
    options.broker = "127.0.0.1:" + QString::number(port);
    options.matches = 5;
    options.durationMs = 0;
    options.intervalMs = 2;
    options.matchLimitMs = 120000;
    // As many as there are matches, so each one's replay is checked and verified below must be 5
    // too.
    options.verify = 5;
    std::string log;
    // Writes into a local string by reference, so the string has to outlive the run. It is printed
    // only when a check fails.
    options.log = [&log](const std::string& line)
    {
        log += line + '\n';
    };
    LoadRun::Result r = LoadRun::Run(options);
    EXPECT_EQ(r.started, 5);
    EXPECT_EQ(r.completed, 5) << log;
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.replaysDiffer, 0);
    EXPECT_EQ(r.verified, 5);
    EXPECT_EQ(r.verifyFailed, 0) << log;
    // Ticks were relayed both ways in every match, each timed from when it was played.
    EXPECT_GT(r.delaysMs.size(), 5u * 100u);
    // The two lists go together: one arrival time for each measured delay.
    EXPECT_EQ(r.arrivedAtS.size(), r.delaysMs.size());
    // The quantile at 0 is the smallest delay. A negative one would mean that a tick arrived
    // before it was played.
    EXPECT_GE(LoadRun::Quantile(r.delaysMs, 0.0), 0.0f);
}

TEST_F(Loopback, AKilledPlayerEndsTheMatchAsConnectionLostWithAReplay)
{
    // Without kFast, unlike most matches here, so that the match is still going on when the joiner
    // is killed.
    Player host({"--host", "0", "--replay", File("host.jrep")});
    Player join({"--join", DirectInvite(host, ListeningPort(host))});
    Spin([&] { return host.Output().contains("playing with"); }, 10000);
    // A condition that is never true makes this a plain wait of 3 seconds, during which the match
    // is played.
    Spin([] { return false; }, 3000);
    // A killed process cannot tell the other side that it leaves, so the host has to find out by
    // itself.
    join.process.kill();
    QElapsedTimer since;
    since.start();
    // Waits longer than the 35 seconds allowed below, so that a host that is a little late is
    // reported with the time it took.
    Spin([&] { return host.Finished(); }, 40000);
    EXPECT_TRUE(host.Finished());
    EXPECT_LE(since.elapsed(), 35000);
    EXPECT_TRUE(host.Output().contains("ended: connection lost")) << host.Output().toStdString();
    MatchRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(File("host.jrep").toStdString(), record, error)) << error;
    // The replay is written although the match was cut off, and it says so: no side is recorded as
    // having finished it.
    EXPECT_EQ(record.end, MatchEnd::InProgress);
}

// The joiner of another version is refused and stops; the host, which may
// have met a stranger rather than its player, goes on waiting.
TEST_F(Loopback, DifferentVersionsAreRefused)
{
    Player host({"--host", "0"});
    // Only the joiner claims version 999; the host keeps its own, so the two differ whatever that
    // is.
    Player join({"--join", DirectInvite(host, ListeningPort(host)), "--protocol-version", "999"});
    Spin([&] { return join.Finished(); }, 20000);
    EXPECT_TRUE(join.Finished());
    EXPECT_EQ(join.process.exitCode(), 1);
    EXPECT_TRUE(join.Output().contains("ended: the other player runs a different version"))
        << join.Output().toStdString();
    // Checked after the joiner has stopped: the refusal ended one side only.
    EXPECT_FALSE(host.Finished());
    EXPECT_TRUE(host.Output().contains("refused a player who runs a different version"))
        << host.Output().toStdString();
}

} // namespace
