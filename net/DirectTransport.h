#pragma once

#include "FrameReader.h"
#include "Transport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QTcpServer;
class QTcpSocket;

// TCP between the two machines (a LAN or a forwarded port), with the
// low-delay option on and each frame length-prefixed. The host listens and
// takes one player at a time; the joiner connects, and connects again
// whenever the link drops until it is closed.
class DirectTransport : public Transport
{
public:
    static constexpr std::uint16_t kDefaultPort = 47820;

    // Host: listens on port (0: any free port; Port() tells which).
    static std::unique_ptr<DirectTransport> Host(std::uint16_t port);
    // Joiner: connects to host:port.
    static std::unique_ptr<DirectTransport> Join(const QString& host, std::uint16_t port);
    ~DirectTransport() override;

    bool Open(std::string& error) override;
    void Send(const std::vector<std::uint8_t>& frame) override;
    bool Up() const override;
    std::uint16_t Port() const { return port; }

private:
    DirectTransport(bool hosting, QString host, std::uint16_t port);
    void Adopt(QTcpSocket* socket);
    void Connect();
    void OnReadable();
    void OnDisconnected();

    bool hosting;
    QString host;
    std::uint16_t port;
    QObject context;
    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> socket;
    QTimer retry;
    FrameReader reader;
};
