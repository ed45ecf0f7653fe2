#pragma once

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>

// Relays the joiner's connections to the host (or to its broker) byte for
// byte. Cut closes the pair as a lost link would; a hole drops every byte
// both ways, and while it lasts new connections are closed at once or,
// black-holed, hear nothing.
class RelayProxy
{
public:
    explicit RelayProxy(std::uint16_t hostPort) : hostPort(hostPort)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { Accept(); });
    }
    std::uint16_t Port() const { return server.serverPort(); }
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
    enum class Hole
    {
        None,
        Closed,
        BlackHoled,
    };
    void SetHole(Hole h)
    {
        hole = h;
        if (h == Hole::Closed)
            Cut();
    }

private:
    void Accept()
    {
        QTcpSocket* next = server.nextPendingConnection();
        if (!next)
            return;
        Cut();
        if (hole == Hole::Closed)
        {
            next->abort();
            next->deleteLater();
            return;
        }
        joiner = next;
        host = new QTcpSocket(&server);
        host->connectToHost(QHostAddress::LocalHost, hostPort);
        QObject::connect(joiner, &QTcpSocket::readyRead, [this] { Relay(*joiner, *host); });
        QObject::connect(host, &QTcpSocket::readyRead, [this] { Relay(*host, *joiner); });
        QObject::connect(joiner, &QTcpSocket::disconnected, [this] { Cut(); });
        QObject::connect(host,
                         &QTcpSocket::disconnected,
                         [this]
                         {
                             ++hostClosures;
                             Cut();
                         });
    }
    void Relay(QTcpSocket& from, QTcpSocket& to)
    {
        const QByteArray bytes = from.readAll();
        if (&from == joiner && fromJoiner.size() < 4096)
            fromJoiner += bytes.left(4096 - fromJoiner.size());
        if (hole == Hole::None)
            to.write(bytes);
    }

public:
    // The first bytes the joiner sent, its hello first.
    QByteArray fromJoiner;
    // The host closed the joiner's connection (it gave the seat to another).
    int hostClosures = 0;

private:
    std::uint16_t hostPort;
    QTcpServer server;
    QTcpSocket* joiner = nullptr;
    QTcpSocket* host = nullptr;
    Hole hole = Hole::None;
};
