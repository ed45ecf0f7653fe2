/*
 * Sends copies of recent small frames to one peer over UDP, and passes the frames that arrive to
 * the take handler. Add keeps the newest copies and schedules one Flush, which packs them into a
 * datagram; OnReadable takes datagrams in within a budget, and Read drops those from other
 * senders. Both directions share the peer's address and port: while the port is being learnt, what
 * Read accepts decides where Flush sends. Bind and Follow must both have been called before
 * anything goes out.
 */
#include "DatagramLane.h"

#include "FrameReader.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace
{
// How often the dropped datagrams are told, summed.
constexpr int kReportMilliseconds = 1000;
} // namespace

DatagramLane::DatagramLane(Handlers h) : handlers(std::move(h))
{
    report.setInterval(kReportMilliseconds);
    QObject::connect(&report, &QTimer::timeout, &context, [this] { Report(); });
    budgetSince.start();
}

DatagramLane::~DatagramLane()
{
    report.stop();
    if (socket)
    {
        socket->disconnect(&context);
        delete socket;
    }
}

bool DatagramLane::Bind(std::uint16_t port, std::string& error)
{
    socket = new QUdpSocket();
    if (!socket->bind(QHostAddress::Any, port))
    {
        error = "cannot take UDP port " + std::to_string(port) + ": " + socket->errorString().toStdString();
        // Back to null, which makes Add and Flush do nothing when the port was not to be had.
        delete socket;
        socket = nullptr;
        return false;
    }
    QObject::connect(socket, &QUdpSocket::readyRead, &context, [this] { OnReadable(); });
    report.start();
    return true;
}

// Port 0 means not known yet: nothing is sent until Read learns it from a current frame, and it
// goes on following later changes. The old copies go, so none meant for an earlier peer reaches
// the new one.
void DatagramLane::Follow(const QHostAddress& address, std::uint16_t port)
{
    peer = address;
    peerPort = port;
    learning = port == 0;
    recent.clear();
}

void DatagramLane::Add(const std::vector<std::uint8_t>& frame)
{
    if (!socket || peer.isNull() || frame.size() > kMaxCopiedFrame)
        return;
    if (recent.size() >= kFramesPerDatagram)
        recent.pop_front();
    recent.push_back({frame, {}});
    recent.back().since.start();
    if (flushDue || peerPort == 0)
        return;
    flushDue = true;
    // Runs once control is back in the event loop, so frames added in one go share a datagram.
    QTimer::singleShot(0, &context, [this] { Flush(); });
}

void DatagramLane::Flush()
{
    flushDue = false;
    if (!socket || peer.isNull() || peerPort == 0)
        return;
    // Copies are in order of age, so the first one young enough ends the search. Those left stay
    // queued after sending: when eager, the next datagram repeats them and makes up for a lost
    // one.
    while (!recent.empty() && recent.front().since.elapsed() > kCopyForMs)
        recent.pop_front();
    // When not eager, a Flush too soon after the last datagram sends nothing, and a later one
    // carries just the newest frame.
    if (recent.empty() || (!eager && lastSent.isValid() && lastSent.elapsed() < kSparseMs))
        return;
    lastSent.start();
    std::vector<std::uint8_t> bytes;
    if (eager)
        for (const Copy& copy : recent)
            FrameReader::Write(copy.frame, bytes);
    else
        FrameReader::Write(recent.back().frame, bytes);
    // A datagram the system cannot send now is as good as lost.
    if (socket->writeDatagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                              peer, peerPort) > 0)
        bytesSent += bytes.size();
}

void DatagramLane::OnReadable()
{
    for (int n = 0; n < kMaxReadAtOnce && socket && socket->hasPendingDatagrams(); ++n)
    {
        // The window restarts with the first datagram read after a full second, not on a timer.
        if (budgetSince.elapsed() >= 1000)
        {
            budgetSince.restart();
            readThisSecond = 0;
        }
        if (readThisSecond >= kMaxReadPerSecond)
        {
            // Unread: dropped with no signature checked.
            socket->readDatagram(nullptr, 0);
            ++overRate;
            continue;
        }
        ++readThisSecond;
        // One byte over the limit, so that Read can tell an oversized datagram from one that just
        // fits.
        const QNetworkDatagram datagram = socket->receiveDatagram(kMaxDatagramBytes + 1);
        Read(datagram.data(), datagram.senderAddress(), static_cast<std::uint16_t>(datagram.senderPort()));
    }
}

void DatagramLane::Read(const QByteArray& datagram, const QHostAddress& from, std::uint16_t fromPort)
{
    // The tolerant comparison matches an IPv4 address with its IPv6-mapped form. While learning,
    // any port at the peer's address will do.
    if (peer.isNull() || !from.isEqual(peer, QHostAddress::TolerantConversion) ||
        (!learning && fromPort != peerPort))
    {
        ++fromStrangers;
        return;
    }
    bytesReceived += static_cast<std::uint64_t>(datagram.size());
    if (static_cast<std::size_t>(datagram.size()) > kMaxDatagramBytes)
        return;
    bool current = false;
    // A new reader for each datagram: a frame cut short at the end cannot run on into the next
    // one.
    FrameReader reader(kMaxCopiedFrame);
    reader.Feed(
        reinterpret_cast<const std::uint8_t*>(datagram.constData()), static_cast<std::size_t>(datagram.size()),
        [&](const std::uint8_t* data, std::size_t size)
        {
            if (handlers.take && handlers.take(data, size))
                current = true;
        },
        [](const std::string&) {});
    // The peer is where its newest frames come from (its address may be
    // rewritten on the way); an old datagram sent again moves nothing.
    if (current && learning)
        peerPort = fromPort;
}

void DatagramLane::Report()
{
    if (!handlers.log)
        return;
    if (fromStrangers > 0)
        handlers.log("dropped " + std::to_string(fromStrangers) + " datagrams from other addresses");
    if (overRate > 0)
        handlers.log("dropped " + std::to_string(overRate) + " datagrams past " +
                     std::to_string(kMaxReadPerSecond) + " a second");
    // Each report covers only what was dropped since the last one.
    fromStrangers = 0;
    overRate = 0;
}
