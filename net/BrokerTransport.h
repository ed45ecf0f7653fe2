#pragma once

#include "InviteCode.h"
#include "Protocol.h"
#include "Transport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTcpSocket;
struct mosquitto;
struct mqtt5__property;

// Both players connect outward to an MQTT broker and meet in the invite's
// room: each publishes on its own topic there and reads the other's, at most
// once (the session asks again for what a broken link lost, as on the direct
// link). Built on libmosquitto: the reference broker's own client library,
// packaged in Debian, plain C with TLS built in. It runs on the Qt event
// loop, without a thread of its own: one process can then hold hundreds of
// connections (the library's own loop selects, so stops at file number
// 1024), and a frame reaches the session without a thread hop.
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
    void Renew() override;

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
    // Tells the session once.
    void Fail(const std::string& reason);
    // Runs after the library's call returns, outside its callbacks.
    void Post(std::function<void()> work);
    // The socket is ready (or the clock ran): reads, writes, keeps the
    // connection alive or brings it back, then does what was posted.
    void Service(bool readable, bool writable);
    // The notifiers follow the client's socket, which a reconnection changes.
    void Watch();
    // Each connection attempt: a probe first, then the library's connect.
    void Attempt();
    void ConnectNow();
    void DropProbe();
    void SetUp(bool value);

    QString broker;
    std::uint16_t port;
    bool tls;
    std::string caFile;
    std::string ownTopic;
    std::string peerTopic;
    mosquitto* client = nullptr;
    bool up = false;
    // The broker has answered once; why the link cannot come up, once told.
    bool answered = false;
    std::string failure;
    int watched = -1;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    // Keep-alive pings, and the next try while the link is down.
    QTimer housekeeping;
    // Since the link went down, or it was last tried; since the last
    // attempt began.
    QElapsedTimer down;
    QElapsedTimer attempt;
    std::vector<std::function<void()>> posted;
    // The CONNECT's properties: the largest packet the broker may send us.
    mqtt5__property* properties = nullptr;
    // The library's connect that sends them waits for TCP's handshake; it
    // runs only once this probe found the broker answering.
    QTcpSocket* probe = nullptr;
    // Tells a Service running a posted handler that the handler destroyed us.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The notifiers' parent.
    QObject context;
};
