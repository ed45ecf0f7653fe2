#pragma once

#include "InviteCode.h"
#include "Protocol.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Transport;

// How this machine meets the other one, as the player or the command line
// gave it: hosting on a port (direct) or through a broker, or joining with
// the host's invite. Either way the host makes a fresh invite code, whose
// secret signs every frame: only who was given the invite can play.
struct ConnectionPlan
{
    Protocol::Role role = Protocol::Role::Host;
    // Direct: the port hosted on, or the address joined.
    QString address;
    std::uint16_t port = 0;
    // Broker: empty for a direct link.
    QString broker;
    std::uint16_t brokerPort = 0;
    bool tls = false;
    // The certificates a TLS broker is checked against: empty for the system's.
    QString brokerCaFile;
    std::optional<InviteCode> code;

    // host: target is an optional port; a fresh invite code is made. join:
    // target is the host's invite, "CODE@ADDRESS", whose address (host:port
    // direct, mqtt[s]://... a broker) decides the way, or a bare CODE, which
    // goes through the broker given. broker: a broker address (see
    // ParseBroker) or empty. False with a one-line reason.
    static bool Make(bool host, const QString& target, const QString& broker, ConnectionPlan& plan,
                     std::string& error);
    // "mqtts://HOST[:PORT]": TLS, port 8883 unless given; "mqtt://HOST[:PORT]":
    // plain, port 1883 unless given; a bare "HOST[:PORT]" is TLS on 8883 and
    // plain on any other port. A plain client cannot ask a broker whether it
    // offers TLS without trying, and trying plain after TLS failed would
    // hand the room's traffic to whoever made it fail: so the address says.
    static bool ParseBroker(const QString& text, QString& host, std::uint16_t& port, bool& tls);

    bool ThroughBroker() const { return !broker.isEmpty(); }
    // The key the session signs with, from the invite's secret.
    std::vector<std::uint8_t> Secret() const;
    // The host's invite: its code and where to meet, the broker or
    // directAddress (host:port, which only the host's player knows for sure).
    QString Invite(const QString& directAddress) const;
    // The broker as an invite writes it (scheme, host and port spelled out).
    QString BrokerAddress() const;
    std::unique_ptr<Transport> CreateTransport() const;
};
