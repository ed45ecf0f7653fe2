#pragma once

#include "InviteCode.h"
#include "Protocol.h"
#include "Transport.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

struct mosquitto;

// Both players connect outward to an MQTT broker and meet in the invite's
// room: each publishes on its own topic there and reads the other's (QoS 1,
// so the broker retries what the link lost; the session drops the
// duplicates that brings). Built on libmosquitto: the reference broker's own
// client library, packaged in Debian, plain C with TLS and reconnection
// built in. Its network thread only hands what arrives to the Qt thread.
class BrokerTransport : public Transport
{
public:
    static constexpr std::uint16_t kDefaultPort = 1883;
    // The port on which a broker offers TLS by convention.
    static constexpr std::uint16_t kTlsPort = 8883;

    // tls: verify the broker against the system's certificates.
    BrokerTransport(QString broker, std::uint16_t port, bool tls, const InviteCode& code,
                    Protocol::Role self);
    ~BrokerTransport() override;

    bool Open(std::string& error) override;
    void Send(const std::vector<std::uint8_t>& frame) override;
    bool Up() const override { return up; }

    // The topic a role publishes on in a room.
    static std::string Topic(const InviteCode& code, Protocol::Role role);

private:
    static void OnConnect(mosquitto* client, void* self, int result);
    static void OnDisconnect(mosquitto* client, void* self, int result);
    static void OnSubscribe(mosquitto* client, void* self, int mid, int count, const int* granted);
    static void OnMessage(mosquitto* client, void* self, const struct mosquitto_message* message);
    void Post(std::function<void()> work);
    void SetUp(bool value);

    QString broker;
    std::uint16_t port;
    bool tls;
    std::string ownTopic;
    std::string peerTopic;
    mosquitto* client = nullptr;
    bool looping = false;
    bool up = false;
    // Lives on the Qt thread; what the network thread posts runs there.
    QObject context;
};
