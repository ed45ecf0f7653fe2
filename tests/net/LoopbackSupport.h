#pragma once

// What the loopback tests share: an event loop to spin, a free port, and a
// jaxo_netplayer process whose output they read.
#include "CReplayVerifier.h"
#include "ReplayFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "net_loopback_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline void Spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline std::uint16_t FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Player
{
    explicit Player(const QStringList& args)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(JAXO_NETPLAYER), args);
    }
    ~Player()
    {
        if (process.state() != QProcess::NotRunning)
        {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Everything it printed so far.
    QString Output()
    {
        output += QString::fromUtf8(process.readAll());
        return output;
    }
    // The rest of the first line that starts with prefix.
    QString Line(const QString& prefix)
    {
        for (const QString& line : Output().split('\n'))
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        return {};
    }
    bool Finished() const { return process.state() == QProcess::NotRunning; }

    QProcess process;
    QString output;
};

// The port a hosting player listens on (0 when it does not within 10 s).
inline std::uint16_t ListeningPort(Player& host)
{
    Spin([&] { return !host.Line("listening on port").isEmpty(); }, 10000);
    return static_cast<std::uint16_t>(host.Line("listening on port").toUInt());
}

// The hosting player's invite as a joiner reaching it on port (its own, or
// a proxy's in front of it) pastes it.
inline QString DirectInvite(Player& host, std::uint16_t port)
{
    Spin([&] { return !host.Line("invite code").isEmpty(); }, 10000);
    return host.Line("invite code") + "@127.0.0.1:" + QString::number(port);
}

// Both players ended their match well and saved one replay that verifies.
inline void ExpectSameVerifiedReplays(Player& host, const QString& hostReplay, Player& join,
                                      const QString& joinReplay)
{
    Spin([&] { return host.Finished() && join.Finished(); }, 150000);
    ASSERT_TRUE(host.Finished() && join.Finished());
    EXPECT_EQ(host.process.exitCode(), 0) << host.Output().toStdString();
    EXPECT_EQ(join.process.exitCode(), 0) << join.Output().toStdString();
    QFile a(hostReplay);
    QFile b(joinReplay);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, b.readAll());
    MatchRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::size_t>(bytes.size()), record, error))
        << error;
    EXPECT_EQ(record.end, MatchEnd::GameOver);
    const CReplayVerifier::Result verified = CReplayVerifier::Run(record);
    EXPECT_TRUE(verified.matches) << verified.reason;
}
