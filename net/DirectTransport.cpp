#include "DirectTransport.h"

#include "Envelope.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{
constexpr int kRetryMilliseconds = 500;
// How long closing may wait for the last frames to be written.
constexpr int kLastWriteMilliseconds = 200;
} // namespace

DirectTransport::DirectTransport(bool hosting, QString host, std::uint16_t port)
    : hosting(hosting), host(std::move(host)), port(port), reader(Envelope::kMaxBytes)
{
    retry.setSingleShot(true);
    retry.setInterval(kRetryMilliseconds);
    QObject::connect(&retry, &QTimer::timeout, &context, [this] { Connect(); });
}

std::unique_ptr<DirectTransport> DirectTransport::Host(std::uint16_t port)
{
    return std::unique_ptr<DirectTransport>(new DirectTransport(true, {}, port));
}

std::unique_ptr<DirectTransport> DirectTransport::Join(const QString& host, std::uint16_t port)
{
    return std::unique_ptr<DirectTransport>(new DirectTransport(false, host, port));
}

DirectTransport::~DirectTransport()
{
    retry.stop();
    if (socket)
    {
        socket->disconnect(&context);
        // The last frames (a Quit) still leave: what is queued goes to the
        // system, which sends it before the connection closes.
        if (socket->state() == QAbstractSocket::ConnectedState)
        {
            socket->flush();
            socket->waitForBytesWritten(kLastWriteMilliseconds);
        }
        socket->abort();
        delete socket.data();
    }
    delete server;
}

bool DirectTransport::Open(std::string& error)
{
    if (!hosting)
    {
        Connect();
        return true;
    }
    server = new QTcpServer();
    if (!server->listen(QHostAddress::Any, port))
    {
        error = "cannot listen on port " + std::to_string(port) + ": " + server->errorString().toStdString();
        return false;
    }
    port = server->serverPort();
    QObject::connect(server, &QTcpServer::newConnection, &context,
                     [this]
                     {
                         while (QTcpSocket* next = server->nextPendingConnection())
                         {
                             if (Up())
                             {
                                 // One player at a time; the one playing keeps the seat.
                                 Log("refused a second connection from " +
                                     next->peerAddress().toString().toStdString());
                                 next->abort();
                                 next->deleteLater();
                                 continue;
                             }
                             Adopt(next);
                             if (handlers.link)
                                 handlers.link(true);
                         }
                     });
    return true;
}

void DirectTransport::Connect()
{
    if (socket)
        return;
    auto* s = new QTcpSocket();
    Adopt(s);
    QObject::connect(s, &QTcpSocket::connected, &context,
                     [this]
                     {
                         if (handlers.link)
                             handlers.link(true);
                     });
    QObject::connect(s, &QTcpSocket::errorOccurred, &context,
                     [this, s](QAbstractSocket::SocketError)
                     {
                         if (s->state() != QAbstractSocket::ConnectedState)
                             OnDisconnected();
                     });
    s->connectToHost(host, port);
}

void DirectTransport::Adopt(QTcpSocket* s)
{
    socket = s;
    reader = FrameReader(Envelope::kMaxBytes);
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(s, &QTcpSocket::readyRead, &context, [this] { OnReadable(); });
    QObject::connect(s, &QTcpSocket::disconnected, &context, [this] { OnDisconnected(); });
}

void DirectTransport::OnDisconnected()
{
    if (!socket)
        return;
    socket->disconnect(&context);
    socket->deleteLater();
    socket = nullptr;
    if (handlers.link)
        handlers.link(false);
    if (!hosting)
        retry.start();
}

void DirectTransport::OnReadable()
{
    if (!socket)
        return;
    std::uint8_t chunk[4096];
    for (;;)
    {
        const qint64 n = socket->read(reinterpret_cast<char*>(chunk), sizeof chunk);
        if (n <= 0)
            break;
        bytesReceived += static_cast<std::uint64_t>(n);
        reader.Feed(
            chunk, static_cast<std::size_t>(n),
            [this](const std::uint8_t* data, std::size_t size)
            {
                if (handlers.received)
                    handlers.received(data, size);
            },
            [this](const std::string& reason) { Log("dropped " + reason); });
        // The handler may have closed us.
        if (!socket)
            break;
    }
}

void DirectTransport::Send(const std::vector<std::uint8_t>& frame)
{
    if (!Up())
        return;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frame.size() + 2);
    FrameReader::Write(frame, bytes);
    socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    bytesSent += bytes.size();
}

bool DirectTransport::Up() const
{
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}
