#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QUdpSocket;

// Copies of the newest frames, as datagrams beside a TCP link: a frame lost
// on the way comes with the next datagram, a tick later, instead of after
// TCP's loss recovery (two round trips and more, while every later frame
// waits behind it). TCP still carries every frame; a copy is only ever
// early. Each datagram holds the last few frames sent, so one lost
// datagram loses nothing. What comes in is outside input: only from the
// address the TCP link goes to, at a bounded rate, and the receiver's take
// handler checks each frame as it would one from the link.
class DatagramLane
{
public:
    // Frames per datagram, and the largest frame copied (the start state
    // and other big frames go by TCP alone).
    static constexpr std::size_t kFramesPerDatagram = 4;
    static constexpr std::size_t kMaxCopiedFrame = 256;
    static constexpr std::size_t kMaxDatagramBytes = kFramesPerDatagram * (kMaxCopiedFrame + 2);
    // A frame older than this is not copied again: it has long come by TCP.
    static constexpr std::int64_t kCopyForMs = 150;
    static constexpr std::int64_t kSparseMs = 250;
    // Datagrams read per second at most; the rest are dropped unread (a
    // flood costs no signature checks). A match sends about 50.
    static constexpr int kMaxReadPerSecond = 400;
    // Read in one go at most, so a flood cannot hold the event loop.
    static constexpr int kMaxReadAtOnce = 64;

    struct Handlers
    {
        // One frame from a datagram; true when it was the peer's own and as
        // new as the newest it sent (so the peer is where it came from).
        std::function<bool(const std::uint8_t* data, std::size_t size)> take;
        std::function<void(const std::string& line)> log;
    };

    explicit DatagramLane(Handlers handlers);
    ~DatagramLane();
    DatagramLane(const DatagramLane&) = delete;
    DatagramLane& operator=(const DatagramLane&) = delete;

    // Host: the TCP port's number, for UDP. Joiner: any port (0).
    bool Bind(std::uint16_t port, std::string& error);
    // Datagrams are read only from this address (the TCP peer's), and, with
    // a port, sent there too; the host learns the port from the peer's
    // first datagram as new as its newest frame. A null address closes
    // the lane until the link is back.
    void Follow(const QHostAddress& address, std::uint16_t port);
    // Copies frame into the next datagram (sent once this event-loop pass
    // is over, so the frames of one tick travel together).
    void Add(const std::vector<std::uint8_t>& frame);
    // Copies cost bytes: on a link that loses nothing only one datagram
    // goes every kSparseMs (so the host learns where the joiner is, and a
    // router keeps the way open); once packets are lost, one every pass.
    void SetLossy(bool lossy) { eager = lossy; }
    std::uint64_t BytesSent() const { return bytesSent; }
    std::uint64_t BytesReceived() const { return bytesReceived; }

private:
    struct Copy
    {
        std::vector<std::uint8_t> frame;
        QElapsedTimer since;
    };

    void Flush();
    void OnReadable();
    void Read(const QByteArray& datagram, const QHostAddress& from, std::uint16_t fromPort);
    void Report();

    Handlers handlers;
    QObject context;
    QUdpSocket* socket = nullptr;
    QHostAddress peer;
    std::uint16_t peerPort = 0;
    // The port is learnt from the peer's datagrams (the host's side).
    bool learning = false;
    std::deque<Copy> recent;
    bool flushDue = false;
    bool eager = false;
    QElapsedTimer lastSent;
    QElapsedTimer budgetSince;
    int readThisSecond = 0;
    // Dropped since the last report: from other addresses, over the rate.
    std::uint64_t fromStrangers = 0;
    std::uint64_t overRate = 0;
    QTimer report;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
};
