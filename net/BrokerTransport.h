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

    // tls: verify the broker's certificate and name against the system's
    // certificates.
    BrokerTransport(QString broker, std::uint16_t port, bool tls, const InviteCode& code,
                    Protocol::Role self);
    ~BrokerTransport() override;

    // Before Open: verify against the certificates in this file instead (a
    // broker with a private certificate authority); empty for the system's.
    void SetCaFile(std::string file) { caFile = std::move(file); }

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
    static void OnLibraryLog(mosquitto* client, void* self, int level, const char* text);
    // Before the broker's first answer: why it cannot be reached as set up
    // (from the library's result and the TLS error), or empty when trying
    // again may help.
    std::string FirstConnectionFailure(int result, const std::string& tlsError) const;
    // Tells the session once; on the network thread.
    void Fail(const std::string& reason);
    void Post(std::function<void()> work);
    void SetUp(bool value);

    QString broker;
    std::uint16_t port;
    bool tls;
    std::string caFile;
    std::string ownTopic;
    std::string peerTopic;
    mosquitto* client = nullptr;
    bool looping = false;
    bool up = false;
    // On the network thread once it runs: the broker has answered once;
    // why the link cannot come up, once told.
    bool answered = false;
    std::string failure;
    // Lives on the Qt thread; what the network thread posts runs there.
    QObject context;
};
