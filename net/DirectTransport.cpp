/*
 * Runs the link as one seat, the socket member, which both sides fill through Adopt and read
 * through OnReadable. The joiner fills it in Connect and comes back there through OnDisconnected
 * and the retry timer. The host fills it in Accept, or in OnCandidateReadable once a waiting
 * connection's frame is accepted; until then Sweep and Forget govern that connection. Send writes
 * to the seat and then hands the same frame to the lane, which follows the seat's address and is
 * closed with it. Handlers run inside these callbacks and may close the seat, so the reading loops
 * look at socket again after calling them.
 */
#include "DirectTransport.h"

#include "Envelope.h"
#include "TcpTuning.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace
{
constexpr int kRetryMilliseconds = 500;
// How long closing may wait for the last frames to be written.
constexpr int kLastWriteMilliseconds = 200;
constexpr int kSweepMilliseconds = 250;
// A connection attempt that has not succeeded by then is begun again: a
// path that drops everything would keep it waiting far longer.
constexpr int kConnectMilliseconds = 1500;
// How often the connection's losses are looked at, and how long after the
// last one the copies stay eager.
constexpr qint64 kLossLookMilliseconds = 250;
constexpr qint64 kLossyForMilliseconds = 30000;

// Signals are cut first, because abort() can emit disconnected and would lead back into Forget or
// OnDisconnected. Deletion is deferred since this may run inside one of the socket's own signals.
void Discard(QTcpSocket* s, QObject* context)
{
    s->disconnect(context);
    s->abort();
    s->deleteLater();
}
} // namespace

// The lane's copies reach the session only while the TCP link is up. The timers are only set up
// here: Open starts the sweep on the host, OnDisconnected starts the retry on the joiner.
DirectTransport::DirectTransport(bool hosting, QString host, std::uint16_t port)
    : hosting(hosting), host(std::move(host)), port(port), reader(Envelope::kMaxBytes),
      lane({[this](const std::uint8_t* data, std::size_t size)
            { return Up() && handlers.copy && handlers.copy(data, size); },
            [this](const std::string& line) { Log(line); }})
{
    retry.setSingleShot(true);
    retry.setInterval(kRetryMilliseconds);
    QObject::connect(&retry, &QTimer::timeout, &context, [this] { Connect(); });
    sweep.setInterval(kSweepMilliseconds);
    QObject::connect(&sweep, &QTimer::timeout, &context, [this] { Sweep(); });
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
    sweep.stop();
    // Forget erases the entry it is given, which is what ends this loop.
    while (!waiting.empty())
        Forget(waiting.back().get());
    if (socket)
    {
        // Cut before closing, so that no handler is called from a half-destroyed transport.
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
    // Last, because sockets from nextPendingConnection are the server's children: deleting it
    // earlier would delete the seat's socket too, before its last frames are written.
    delete server;
}

bool DirectTransport::Open(std::string& error)
{
    std::string laneError;
    if (!hosting)
    {
        // Without copies the link still works, only slower on a lossy path.
        if (!lane.Bind(0, laneError))
            Log(laneError);
        // Only begins the attempt: a joiner's Open returns true before there is a connection, and
        // success shows later as link(true).
        Connect();
        return true;
    }
    server = new QTcpServer();
    if (!server->listen(QHostAddress::Any, port))
    {
        error = "cannot listen on port " + std::to_string(port) + ": " + server->errorString().toStdString();
        return false;
    }
    // With port 0 the system has chosen a number by now; the lane must bind that one, not 0.
    port = server->serverPort();
    if (!lane.Bind(port, laneError))
        Log(laneError);
    QObject::connect(server, &QTcpServer::newConnection, &context, [this] { Accept(); });
    sweep.start();
    return true;
}

void DirectTransport::Accept()
{
    // One newConnection signal can stand for several connections, so the queue is emptied each
    // time.
    while (QTcpSocket* next = server->nextPendingConnection())
    {
        if (!handlers.vet && !Up())
        {
            // Nobody to ask: the first to come takes the seat.
            Adopt(next);
            if (handlers.link)
                handlers.link(true);
            continue;
        }
        if (waiting.size() >= kMaxWaiting)
        {
            // The queue is full of connections that have not proved
            // themselves; the player playing is not disturbed.
            Log("refused a connection from " + next->peerAddress().toString().toStdString() +
                ": too many waiting");
            Discard(next, &context);
            continue;
        }
        auto candidate = std::make_unique<Candidate>();
        candidate->socket = next;
        candidate->reader = FrameReader(Envelope::kMaxBytes);
        candidate->since.start();
        // The callbacks keep this raw pointer. It stays valid when the vector grows, as the
        // candidate itself lives on the heap, and Forget cuts the signals before freeing it.
        Candidate* c = candidate.get();
        waiting.push_back(std::move(candidate));
        next->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(next, &QTcpSocket::readyRead, &context, [this, c] { OnCandidateReadable(c); });
        QObject::connect(next, &QTcpSocket::disconnected, &context, [this, c] { Forget(c); });
    }
}

void DirectTransport::OnCandidateReadable(Candidate* c)
{
    // Already refused: further input is read only to be thrown away, and never vetted again.
    if (c->closing)
    {
        c->socket->readAll();
        return;
    }
    std::uint8_t chunk[4096];
    for (;;)
    {
        const qint64 n = c->socket->read(reinterpret_cast<char*>(chunk), sizeof chunk);
        if (n <= 0)
            return;
        c->bytes += n;
        bytesReceived += static_cast<std::uint64_t>(n);
        Verdict verdict;
        // The proof, and the frames that came after it in this read.
        std::vector<std::vector<std::uint8_t>> accepted;
        // One read may hold several frames. Each is vetted until one gives a verdict other than
        // Ignore; after Accept the later ones are kept, after Refuse they are passed over. They
        // are collected rather than delivered here because the session must see link(true) first,
        // and the candidate whose reader is running is destroyed before that.
        c->reader.Feed(
            chunk, static_cast<std::size_t>(n),
            [&](const std::uint8_t* data, std::size_t size)
            {
                if (verdict.kind == Verdict::Kind::Accept)
                    accepted.emplace_back(data, data + size);
                if (verdict.kind != Verdict::Kind::Ignore)
                    return;
                verdict = handlers.vet ? handlers.vet(data, size) : Verdict{Verdict::Kind::Accept, {}};
                if (verdict.kind == Verdict::Kind::Accept)
                    accepted.emplace_back(data, data + size);
            },
            [](const std::string&) {});
        if (verdict.kind == Verdict::Kind::Accept)
        {
            // The socket pointer is saved and its signals cut before the erase, which frees c;
            // callbacks left connected would still hold it.
            QTcpSocket* s = c->socket;
            s->disconnect(&context);
            std::erase_if(waiting, [c](const auto& w) { return w.get() == c; });
            // A peer back on a new connection: the old one is dead or dying.
            Release();
            Adopt(s);
            if (handlers.link)
                handlers.link(true);
            for (const auto& frame : accepted)
            {
                // A handler may have closed it.
                if (socket != s)
                    return;
                if (handlers.received)
                    handlers.received(frame.data(), frame.size());
            }
            // The rest of what came with it is the seat's now.
            if (socket == s && s->bytesAvailable() > 0)
                OnReadable();
            return;
        }
        if (verdict.kind == Verdict::Kind::Refuse)
        {
            std::vector<std::uint8_t> bytes;
            if (!verdict.reply.empty())
                FrameReader::Write(verdict.reply, bytes);
            c->socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
            // Set before disconnectFromHost, which can emit disconnected at once when nothing is
            // left to write; Forget then frees c, so c must not be touched after that call.
            c->closing = true;
            // Closes once the reply is written; the sweep ends it otherwise.
            c->socket->disconnectFromHost();
            return;
        }
        // Checked after the verdict, so a proof in the very read that crosses the limit still
        // counts. With 4096-byte reads at most 65536 + 4096 bytes are taken in.
        if (c->bytes > kMaxUnprovenBytes)
        {
            Log("closed a connection from " + c->socket->peerAddress().toString().toStdString() +
                ": no proof in " + std::to_string(kMaxUnprovenBytes) + " bytes");
            Forget(c);
            return;
        }
    }
}

// The pointer is only compared until it is found in waiting, so a second call for the same
// candidate does nothing.
void DirectTransport::Forget(Candidate* c)
{
    const auto it = std::find_if(waiting.begin(), waiting.end(), [c](const auto& w) { return w.get() == c; });
    if (it == waiting.end())
        return;
    Discard(c->socket, &context);
    waiting.erase(it);
}

void DirectTransport::Sweep()
{
    // Gathered first, because Forget erases from waiting and would upset a loop over it. A sweep
    // every 250 ms means a connection is closed some 5000 to 5250 ms after it was accepted, event
    // loop permitting.
    std::vector<Candidate*> late;
    for (const auto& c : waiting)
    {
        if (c->since.elapsed() >= kProveMs)
            late.push_back(c.get());
    }
    for (Candidate* c : late)
    {
        if (!c->closing)
            Log("closed a connection from " + c->socket->peerAddress().toString().toStdString() +
                ": no proof in " + std::to_string(kProveMs / 1000) + " s");
        Forget(c);
    }
}

void DirectTransport::Connect()
{
    if (socket)
        return;
    auto* s = new QTcpSocket();
    // Takes the seat while still connecting, so another Connect returns early; Up() stays false
    // until the state is connected.
    Adopt(s);
    QObject::connect(s, &QTcpSocket::connected, &context,
                     [this, s]
                     {
                         // Adopt ran before this socket had a descriptor, so the tuning is applied
                         // again now. The peer's address is also known only from here on.
                         TuneForTicks(static_cast<int>(s->socketDescriptor()));
                         lane.Follow(s->peerAddress(), s->peerPort());
                         if (handlers.link)
                             handlers.link(true);
                     });
    // A failed attempt never emits disconnected, so this is what leads it to the retry. Errors
    // while still connected are left to the disconnected signal.
    QObject::connect(s, &QTcpSocket::errorOccurred, &context,
                     [this, s](QAbstractSocket::SocketError)
                     {
                         if (s->state() != QAbstractSocket::ConnectedState)
                             OnDisconnected();
                     });
    // Bound to s, not to context, so cutting the context's signals does not cancel it: it ends
    // when s is deleted, and the comparison covers the time until then.
    QTimer::singleShot(kConnectMilliseconds, s,
                       [this, s]
                       {
                           if (socket == s && s->state() != QAbstractSocket::ConnectedState)
                               OnDisconnected();
                       });
    s->connectToHost(host, port);
}

// Goes the way of a lost link: the session hears link(false) and the next attempt starts 500 ms
// later. The host has nobody to call, so it does nothing.
void DirectTransport::Renew()
{
    if (hosting || !socket)
        return;
    Log("connecting again");
    OnDisconnected();
}

void DirectTransport::Adopt(QTcpSocket* s)
{
    socket = s;
    // A fresh reader, so half a frame from an earlier connection is not joined to this one's first
    // bytes.
    reader = FrameReader(Envelope::kMaxBytes);
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    TuneForTicks(static_cast<int>(s->socketDescriptor()));
    // The host's seat: its copies come from the address it connected from.
    if (hosting)
        lane.Follow(s->peerAddress(), 0);
    QObject::connect(s, &QTcpSocket::readyRead, &context, [this] { OnReadable(); });
    QObject::connect(s, &QTcpSocket::disconnected, &context, [this] { OnDisconnected(); });
}

// Used when a proven connection replaces the seat: the session then gets link(true) with no
// link(false) before it.
void DirectTransport::Release()
{
    if (!socket)
        return;
    Discard(socket, &context);
    socket = nullptr;
    lane.Follow({}, 0);
}

// Several signals can report the same loss; the first call clears socket and the others return
// here. It is cleared before link(false) is called, so a handler that calls Send then finds the
// link down.
void DirectTransport::OnDisconnected()
{
    if (!socket)
        return;
    socket->disconnect(&context);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
    lane.Follow({}, 0);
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
    // Frames sent while the link is down are discarded, not queued for the next connection.
    if (!Up())
        return;
    if (socket->bytesToWrite() > kMaxQueuedBytes)
    {
        // It has not read for a long while: a dead link or a peer that only
        // sends. Dropped, so its queue cannot grow; the joiner reconnects.
        Log("dropped the connection: the other side does not read");
        // abort() can already run OnDisconnected through the signal; the call after it then finds
        // no socket and returns.
        socket->abort();
        OnDisconnected();
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frame.size() + 2);
    FrameReader::Write(frame, bytes);
    socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    bytesSent += bytes.size();
    // Before Add, so the lane already knows whether to send eagerly when it gets this frame.
    LookForLoss();
    lane.Add(frame);
}

// Runs from Send, at most every 250 ms. A count above the last one marks a loss: from 3 to 5
// starts 30 s of eager copies. A lower count, as from 5 to 0 on a new connection, is no loss and
// just becomes the new base.
void DirectTransport::LookForLoss()
{
    if (lossLooked.isValid() && lossLooked.elapsed() < kLossLookMilliseconds)
        return;
    lossLooked.start();
    const std::uint32_t now = Retransmissions(static_cast<int>(socket->socketDescriptor()));
    if (now > retransmitted)
        lastLoss.start();
    retransmitted = now;
    lane.SetLossy(lastLoss.isValid() && lastLoss.elapsed() < kLossyForMilliseconds);
}

std::uint64_t DirectTransport::BytesSent() const
{
    return bytesSent + lane.BytesSent();
}

// Includes what waiting connections sent, whether or not they were accepted.
std::uint64_t DirectTransport::BytesReceived() const
{
    return bytesReceived + lane.BytesReceived();
}

bool DirectTransport::Up() const
{
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}
