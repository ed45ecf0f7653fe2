#include "BrokerTransport.h"

#include "Envelope.h"

#include <QMetaObject>
#include <QRandomGenerator>

#include <mosquitto.h>

#include <mutex>

namespace
{

constexpr int kKeepAliveSeconds = 10;
constexpr int kQos = 1;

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
    if (client)
    {
        mosquitto_disconnect(client);
        if (looping)
            mosquitto_loop_stop(client, false);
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
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client, &BrokerTransport::OnConnect);
    mosquitto_disconnect_callback_set(client, &BrokerTransport::OnDisconnect);
    mosquitto_subscribe_callback_set(client, &BrokerTransport::OnSubscribe);
    mosquitto_message_callback_set(client, &BrokerTransport::OnMessage);
    mosquitto_reconnect_delay_set(client, 1, 2, false);
    if (tls &&
        mosquitto_tls_set(client, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS)
    {
        error = "cannot set up TLS for the broker";
        return false;
    }
    const std::string host = broker.toStdString();
    const int connected = mosquitto_connect_async(client, host.c_str(), port, kKeepAliveSeconds);
    if (connected != MOSQ_ERR_SUCCESS && connected != MOSQ_ERR_ERRNO)
    {
        error = std::string("cannot reach the broker: ") + mosquitto_strerror(connected);
        return false;
    }
    // The loop thread connects (again) by itself from here on.
    if (mosquitto_loop_start(client) != MOSQ_ERR_SUCCESS)
    {
        error = "cannot start the MQTT network thread";
        return false;
    }
    looping = true;
    return true;
}

void BrokerTransport::Post(std::function<void()> work)
{
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
}

void BrokerTransport::SetUp(bool value)
{
    if (up == value)
        return;
    up = value;
    if (handlers.link)
        handlers.link(value);
}

void BrokerTransport::OnConnect(mosquitto* client, void* self, int result)
{
    auto* t = static_cast<BrokerTransport*>(self);
    if (result != 0)
    {
        t->Post(
            [t, result]
            { t->Log(std::string("broker refused the connection: ") + mosquitto_connack_string(result)); });
        return;
    }
    mosquitto_subscribe(client, nullptr, t->peerTopic.c_str(), kQos);
}

void BrokerTransport::OnSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* t = static_cast<BrokerTransport*>(self);
    t->Post([t] { t->SetUp(true); });
}

void BrokerTransport::OnDisconnect(mosquitto*, void* self, int)
{
    auto* t = static_cast<BrokerTransport*>(self);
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
            // MQTT's fixed header, topic and packet id as well as the frame.
            t->bytesReceived += copy.size() + topicBytes + 6;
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
    bytesSent += frame.size() + ownTopic.size() + 6;
}
