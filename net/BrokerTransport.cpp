#include "BrokerTransport.h"

#include "Envelope.h"
#include "TcpTuning.h"

#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <mutex>
#include <string_view>

namespace
{

constexpr int kKeepAliveSeconds = 10;
// At most once: TCP keeps the order, and the session asks again for what a
// broken link lost, as on the direct link. Acknowledgements would double the
// packets the broker and each player handle.
constexpr int kQos = 0;
// A publish's bytes besides the topic and the frame: the fixed header and
// the topic's length (no packet id at most once).
constexpr std::size_t kPublishOverhead = 4;
// How often the keep-alive is looked after; a lost link is tried again
// after kRetryMs, and an attempt that has not connected in kAttemptMs (a
// black-holed path) begins again.
constexpr int kHousekeepingMs = 250;
constexpr int kRetryMs = 500;
constexpr int kAttemptMs = 1500;
// The largest packet the broker may send us: a frame and its topic with
// room to spare. A larger message on our topic never reaches us, so nobody
// in the room can make us download megabytes.
constexpr std::uint32_t kMaxPacketBytes = 2 * 4096 + 256;
static_assert(kMaxPacketBytes > Envelope::kMaxBytes + 256);

void InitialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

} // namespace

BrokerTransport::BrokerTransport(QString broker, std::uint16_t port, bool tls, const InviteCode& code,
                                 Protocol::Role self)
    : broker(std::move(broker)), port(port), tls(tls), ownTopic(Topic(code, self)),
      peerTopic(Topic(code, self == Protocol::Role::Host ? Protocol::Role::Join : Protocol::Role::Host))
{
}

BrokerTransport::~BrokerTransport()
{
    *alive = false;
    delete probe;
    mosquitto_property_free_all(&properties);
    if (client)
    {
        // Its socket closes with it: the notifiers go first.
        delete reader;
        delete writer;
        mosquitto_disconnect(client);
        mosquitto_destroy(client);
    }
}

std::string BrokerTransport::Topic(const InviteCode& code, Protocol::Role role)
{
    return "jaxo/" + code.RoomName() + (role == Protocol::Role::Host ? "/h" : "/j");
}

bool BrokerTransport::Open(std::string& error)
{
    InitialiseLibrary();
    // A fresh random id: the broker then never mistakes us for another session.
    const std::string id = "jaxo-" + std::to_string(QRandomGenerator::system()->generate64());
    client = mosquitto_new(id.c_str(), true, this);
    if (!client)
    {
        error = "cannot create the MQTT client";
        return false;
    }
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    if (mosquitto_property_add_int32(&properties, MQTT_PROP_MAXIMUM_PACKET_SIZE, kMaxPacketBytes) !=
        MOSQ_ERR_SUCCESS)
    {
        error = "cannot set up the MQTT connection's properties";
        return false;
    }
    // A tick is a small frame: it leaves at once, as on the direct link.
    mosquitto_int_option(client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(client, &BrokerTransport::OnConnect);
    mosquitto_disconnect_callback_set(client, &BrokerTransport::OnDisconnect);
    mosquitto_subscribe_callback_set(client, &BrokerTransport::OnSubscribe);
    mosquitto_message_callback_set(client, &BrokerTransport::OnMessage);
    mosquitto_log_callback_set(client, &BrokerTransport::OnLibraryLog);
    if (tls)
    {
        // The library checks the certificate's chain and the broker's name.
        const int set = caFile.empty()
                            ? mosquitto_int_option(client, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                            : mosquitto_tls_set(client, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (set != MOSQ_ERR_SUCCESS)
        {
            error = "cannot set up TLS for the broker" + (caFile.empty() ? std::string() : " with " + caFile);
            return false;
        }
    }
    // Housekeeping tries again by itself from here on.
    down.start();
    QObject::connect(&housekeeping, &QTimer::timeout, &context, [this] { Service(false, false); });
    housekeeping.start(kHousekeepingMs);
    Attempt();
    return true;
}

void BrokerTransport::Attempt()
{
    down.start();
    if (probe)
        return;
    attempt.start();
    probe = new QTcpSocket();
    QObject::connect(probe, &QTcpSocket::connected, &context,
                     [this]
                     {
                         DropProbe();
                         ConnectNow();
                     });
    QObject::connect(probe, &QTcpSocket::errorOccurred, &context,
                     [this](QAbstractSocket::SocketError)
                     {
                         // Not there yet: housekeeping tries again.
                         DropProbe();
                         down.start();
                     });
    probe->connectToHost(broker, port);
}

void BrokerTransport::DropProbe()
{
    if (!probe)
        return;
    probe->disconnect(&context);
    probe->abort();
    probe->deleteLater();
    probe = nullptr;
}

void BrokerTransport::Renew()
{
    // An attempt still young is left to finish: on a long path it takes
    // four round trips (probe, connect, CONNECT, SUBSCRIBE).
    if (!client || !failure.empty() || (!up && attempt.isValid() && attempt.elapsed() < kAttemptMs))
        return;
    // The connection may look up while its path drops everything: a new
    // one is made (the library's connect closes the old socket first).
    Log("connecting to the broker again");
    DropProbe();
    SetUp(false);
    Attempt();
}

void BrokerTransport::ConnectNow()
{
    // The library keeps connect properties for this call only, so every
    // attempt connects anew with them rather than reconnecting without.
    const std::string host = broker.toStdString();
    const int connected =
        mosquitto_connect_bind_v5(client, host.c_str(), port, kKeepAliveSeconds, nullptr, properties);
    if (connected != MOSQ_ERR_SUCCESS && connected != MOSQ_ERR_ERRNO && failure.empty())
    {
        // A handshake can fail right here.
        const std::string first = answered ? std::string() : FirstConnectionFailure(connected, {});
        if (!first.empty())
            Fail(first);
        else
            Post([this, connected]
                 { Log(std::string("cannot reach the broker: ") + mosquitto_strerror(connected)); });
    }
    down.start();
    Service(false, false);
}

void BrokerTransport::Post(std::function<void()> work)
{
    posted.push_back(std::move(work));
}

void BrokerTransport::Service(bool readable, bool writable)
{
    if (readable)
        mosquitto_loop_read(client, 1);
    // Also what a callback queued (a subscription, an acknowledgement).
    if (mosquitto_socket(client) >= 0 && (writable || mosquitto_want_write(client)))
        mosquitto_loop_write(client, 1);
    if (!readable && !writable)
    {
        if (mosquitto_socket(client) >= 0)
            mosquitto_loop_misc(client);
        if (failure.empty() && probe && down.elapsed() >= kAttemptMs)
        {
            DropProbe();
            Attempt();
        }
        else if (failure.empty() && !probe && mosquitto_socket(client) < 0 && down.elapsed() >= kRetryMs)
            Attempt();
    }
    Watch();
    const std::weak_ptr<bool> living = alive;
    std::vector<std::function<void()>> work;
    work.swap(posted);
    for (const std::function<void()>& w : work)
    {
        w();
        // A handler may end the match, and with it this transport.
        if (living.expired())
            return;
    }
}

void BrokerTransport::Watch()
{
    const int socket = mosquitto_socket(client);
    if (socket != watched)
    {
        // Not deleted in their own signal; never polled again on a closed socket.
        for (QSocketNotifier* old : {reader, writer})
        {
            if (old)
            {
                old->setEnabled(false);
                old->deleteLater();
            }
        }
        reader = writer = nullptr;
        watched = socket;
        TuneForTicks(socket);
        if (socket >= 0)
        {
            reader = new QSocketNotifier(socket, QSocketNotifier::Read, &context);
            QObject::connect(reader, &QSocketNotifier::activated, &context, [this] { Service(true, false); });
            writer = new QSocketNotifier(socket, QSocketNotifier::Write, &context);
            QObject::connect(writer, &QSocketNotifier::activated, &context, [this] { Service(false, true); });
        }
        else
            down.start();
    }
    if (writer)
        writer->setEnabled(mosquitto_want_write(client));
}

void BrokerTransport::SetUp(bool value)
{
    if (up == value)
        return;
    up = value;
    if (handlers.link)
        handlers.link(value);
}

std::string BrokerTransport::FirstConnectionFailure(int result, const std::string& tlsError) const
{
    const std::string where = broker.toStdString() + ":" + std::to_string(port);
    if (tlsError.find("verify failed") != std::string::npos)
        return "TLS with the broker at " + where + " failed: " + tlsError;
    if (tls && !tlsError.empty())
        return "the broker at " + where + " does not answer in TLS (" + tlsError +
               "); for a plain broker use mqtt://" + where;
    // Closed or garbled before the broker's first answer: the two ends
    // disagree about TLS. An unreachable broker is worth another try.
    if (result != MOSQ_ERR_TLS && result != MOSQ_ERR_PROTOCOL && result != MOSQ_ERR_CONN_LOST)
        return {};
    return "the broker at " + where +
           " closed the connection before answering; if it wants TLS use mqtts://" + where;
}

void BrokerTransport::Fail(const std::string& reason)
{
    if (!failure.empty())
        return;
    failure = reason;
    Post(
        [this, reason]
        {
            if (handlers.failed)
                handlers.failed(reason);
            else
                Log(reason);
        });
}

void BrokerTransport::OnLibraryLog(mosquitto*, void* self, int level, const char* text)
{
    // A failed TLS handshake shows only here: the library then stops
    // without a disconnect. Every line comes from a call on this thread.
    static constexpr std::string_view kTlsError = "OpenSSL Error";
    if (!(level & MOSQ_LOG_ERR) || !text || std::string_view(text).substr(0, kTlsError.size()) != kTlsError)
        return;
    auto* t = static_cast<BrokerTransport*>(self);
    if (t->answered)
        return;
    // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed": the reason is last.
    const std::string line = text;
    const std::size_t colon = line.find_last_of(':');
    std::string reason = line.substr(colon == std::string::npos ? 0 : colon + 1);
    reason.erase(0, reason.find_first_not_of(' '));
    t->Fail(t->FirstConnectionFailure(MOSQ_ERR_TLS, reason));
}

void BrokerTransport::OnConnect(mosquitto* client, void* self, int result)
{
    auto* t = static_cast<BrokerTransport*>(self);
    if (result != 0)
    {
        const std::string line =
            std::string("the broker refused the connection: ") + mosquitto_reason_string(result);
        if (t->answered)
        {
            t->Post([t, line] { t->Log(line); });
            return;
        }
        // Asking again would be refused again.
        mosquitto_disconnect(client);
        t->Fail(line);
        return;
    }
    t->answered = true;
    mosquitto_subscribe(client, nullptr, t->peerTopic.c_str(), kQos);
}

void BrokerTransport::OnSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* t = static_cast<BrokerTransport*>(self);
    t->Post([t] { t->SetUp(true); });
}

void BrokerTransport::OnDisconnect(mosquitto* client, void* self, int result)
{
    auto* t = static_cast<BrokerTransport*>(self);
    if (!t->answered && result != MOSQ_ERR_SUCCESS)
    {
        const std::string failure = t->FirstConnectionFailure(result, {});
        if (!failure.empty())
        {
            // No more tries.
            mosquitto_disconnect(client);
            t->Fail(failure);
            return;
        }
    }
    t->Post([t] { t->SetUp(false); });
}

void BrokerTransport::OnMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* t = static_cast<BrokerTransport*>(self);
    if (message->payloadlen <= 0 || static_cast<std::size_t>(message->payloadlen) > Envelope::kMaxBytes)
    {
        const int length = message->payloadlen;
        t->Post([t, length] { t->Log("dropped a message of " + std::to_string(length) + " bytes"); });
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(message->payload);
    std::vector<std::uint8_t> copy(bytes, bytes + message->payloadlen);
    const std::size_t topicBytes = std::char_traits<char>::length(message->topic);
    t->Post(
        [t, copy = std::move(copy), topicBytes]
        {
            t->bytesReceived += copy.size() + topicBytes + kPublishOverhead;
            if (t->handlers.received)
                t->handlers.received(copy.data(), copy.size());
        });
}

void BrokerTransport::Send(const std::vector<std::uint8_t>& frame)
{
    if (!up)
        return;
    mosquitto_publish(client, nullptr, ownTopic.c_str(), static_cast<int>(frame.size()), frame.data(), kQos,
                      false);
    bytesSent += frame.size() + ownTopic.size() + kPublishOverhead;
    // What the socket did not take at once goes when it can.
    if (writer)
        writer->setEnabled(mosquitto_want_write(client));
}
