#pragma once

#include "DatagramLane.h"
#include "FrameReader.h"
#include "Transport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

// TCP between the two machines (a LAN or a forwarded port), with the
// low-delay option on and each frame length-prefixed. The joiner connects,
// and connects again whenever the link drops until it is closed. The host
// listens: a new connection waits until its frames prove it (the handlers'
// vet) and then takes the one seat; a few may wait at once, each for a few
// seconds, so no stranger holds the port. Beside the connection, copies of
// the newest frames go as datagrams on the same port number (DatagramLane).
class DirectTransport : public Transport
{
public:
    static constexpr std::uint16_t kDefaultPort = 47820;
    // How long a new connection has to prove itself, and how many may wait.
    static constexpr int kProveMs = 5000;
    static constexpr std::size_t kMaxWaiting = 8;
    // Bytes a waiting connection may send before it has proved itself.
    static constexpr qint64 kMaxUnprovenBytes = 64 * 1024;
    // Bytes queued for a peer that does not read: past this it is dropped.
    static constexpr qint64 kMaxQueuedBytes = 256 * 1024;

    // Host: listens on port (0: any free port; Port() tells which).
    static std::unique_ptr<DirectTransport> Host(std::uint16_t port);
    // Joiner: connects to host:port.
    static std::unique_ptr<DirectTransport> Join(const QString& host, std::uint16_t port);
    ~DirectTransport() override;

    bool Open(std::string& error) override;
    void Send(const std::vector<std::uint8_t>& frame) override;
    bool Up() const override;
    void Renew() override;
    std::uint64_t BytesSent() const override;
    std::uint64_t BytesReceived() const override;
    std::uint16_t Port() const { return port; }
    // Connections waiting to prove themselves now (the host's).
    std::size_t Waiting() const { return waiting.size(); }

private:
    struct Candidate
    {
        QTcpSocket* socket = nullptr;
        FrameReader reader{0};
        QElapsedTimer since;
        qint64 bytes = 0;
        // Refused: its reply is on the way, then it closes.
        bool closing = false;
    };

    DirectTransport(bool hosting, QString host, std::uint16_t port);
    void Accept();
    void OnCandidateReadable(Candidate* candidate);
    // Closes and forgets a waiting connection.
    void Forget(Candidate* candidate);
    void Sweep();
    void Adopt(QTcpSocket* socket);
    void Connect();
    void OnReadable();
    void OnDisconnected();
    // Closes the seat's connection without telling the session.
    void Release();
    // Copies eagerly while the connection has lost packets lately.
    void LookForLoss();

    bool hosting;
    QString host;
    std::uint16_t port;
    QObject context;
    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> socket;
    QTimer retry;
    QTimer sweep;
    FrameReader reader;
    std::vector<std::unique_ptr<Candidate>> waiting;
    DatagramLane lane;
    // When the seat's connection last sent something again, and how often
    // so far: copies go eagerly for a while after.
    QElapsedTimer lossLooked;
    QElapsedTimer lastLoss;
    std::uint32_t retransmitted = 0;
};
