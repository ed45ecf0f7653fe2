/*
 * Turns what the player typed into a plan for meeting the other machine, then answers from that
 * plan: the signing key, the invite to hand over and the transport to open. Make parses a given
 * broker first, because reading a bare invite code depends on it; an invite with an address then
 * replaces that broker with its own way. From there an empty or filled broker field decides
 * between the direct link and the broker in every later call.
 */
#include "ConnectionPlan.h"

#include "BrokerTransport.h"
#include "DirectTransport.h"
#include "Envelope.h"
#include "HostPort.h"

namespace
{
// Longer than any code and address together: not read any further.
constexpr qsizetype kMaxInviteChars = 320;
// What the direct link's key is derived for.
const std::string kDirectUse = "jaxo direct link";

// An invite comes from someone else: one line that says what is wrong with
// it, never echoing its code.
bool ReadInvite(const QString& text, ConnectionPlan& p, std::string& error)
{
    if (text.size() > kMaxInviteChars)
    {
        error = "the invite is too long to be one";
        return false;
    }
    for (const QChar c : text)
    {
        // Only printable ASCII passes, so the address quoted in later errors cannot break the line
        // or hide control characters.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
        {
            error = "the invite holds a character no invite has";
            return false;
        }
    }
    const qsizetype at = text.indexOf('@');
    const QString codeText = at < 0 ? text : text.left(at);
    p.code = InviteCode::Parse(codeText.toStdString());
    if (!p.code)
    {
        QString host;
        std::uint16_t port = 0;
        // The parsed host and port are thrown away: they only pick the message for someone who
        // pasted a bare address.
        if (at < 0 && ParseHostPort(text, DirectTransport::kDefaultPort, host, port))
            error = "an address alone does not join: paste the host's whole invite (CODE@ADDRESS)";
        else if (at < 0)
            error = "not an invite (CODE@ADDRESS)";
        else
            error = "the invite's code is mistyped or cut short";
        return false;
    }
    if (at < 0)
    {
        // The code alone meets through the broker given (one near the
        // joiner, bridged to the host's).
        if (!p.ThroughBroker())
        {
            // Make has already filled in the broker, if one was given; without it a bare code
            // names no meeting place.
            error = "this invite code has no address: paste the host's whole invite (CODE@ADDRESS), or give "
                    "the broker it was made on";
            return false;
        }
        return true;
    }
    const QString address = text.mid(at + 1).trimmed();
    // The invite's own way, whatever broker was given.
    p.broker.clear();
    p.brokerPort = 0;
    p.tls = false;
    if (address.contains(QStringLiteral("://")))
    {
        if (!ConnectionPlan::ParseBroker(address, p.broker, p.brokerPort, p.tls))
        {
            error = "the invite's broker is not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]: " +
                    address.toStdString();
            return false;
        }
        return true;
    }
    // The broker was cleared above, so a plan that gets here is a direct one.
    if (!ParseHostPort(address, DirectTransport::kDefaultPort, p.address, p.port))
    {
        error = "the invite's address is not HOST:PORT: " + address.toStdString();
        return false;
    }
    return true;
}

} // namespace

bool ConnectionPlan::Make(bool host, const QString& target, const QString& broker, ConnectionPlan& plan,
                          std::string& error)
{
    // Built aside and moved out only on success, so a failure leaves the caller's plan untouched.
    // Success replaces all of it, brokerCaFile included, so that field has to be set after Make.
    ConnectionPlan p;
    p.role = host ? Protocol::Role::Host : Protocol::Role::Join;
    if (!broker.isEmpty())
    {
        if (!ParseBroker(broker, p.broker, p.brokerPort, p.tls))
        {
            error = "not a broker address (HOST[:PORT], mqtt://... or mqtts://...): " + broker.toStdString();
            return false;
        }
    }
    if (host)
    {
        p.port = DirectTransport::kDefaultPort;
        if (!target.isEmpty())
        {
            bool ok = false;
            const uint value = target.toUInt(&ok);
            // Checked before the cast to 16 bits, which would turn 70000 into 4464.
            if (!ok || value > 65535)
            {
                error = "not a port: " + target.toStdString();
                return false;
            }
            p.port = static_cast<std::uint16_t>(value);
        }
        // Fresh for every match, whichever way it is met.
        p.code = InviteCode::Random();
    }
    else if (!ReadInvite(target.trimmed(), p, error))
        return false;
    plan = std::move(p);
    return true;
}

bool ConnectionPlan::ParseBroker(const QString& text, QString& host, std::uint16_t& port, bool& tls)
{
    const QString trimmed = text.trimmed();
    const qsizetype scheme = trimmed.indexOf(QStringLiteral("://"));
    if (scheme < 0)
    {
        if (!ParseHostPort(trimmed, BrokerTransport::kDefaultPort, host, port))
            return false;
        // A bare "host" takes port 1883 and is plain; "host:8883" is TLS.
        tls = port == BrokerTransport::kTlsPort;
        return true;
    }
    const QString name = trimmed.left(scheme).toLower();
    if (name != QLatin1String("mqtt") && name != QLatin1String("mqtts"))
        return false;
    const bool secure = name == QLatin1String("mqtts");
    QString rest = trimmed.mid(scheme + 3);
    // A trailing slash is how such addresses are often written; a path is not ours.
    if (rest.endsWith('/'))
        rest.chop(1);
    if (rest.contains('/') || rest.contains('@'))
        return false;
    if (!ParseHostPort(rest, secure ? BrokerTransport::kTlsPort : BrokerTransport::kDefaultPort, host, port))
        return false;
    tls = secure;
    return true;
}

// Empty without a code. Through a broker the invite's secret is the key itself, while the direct
// link uses one derived from it, so both ends must meet the same way or their signatures will not
// match.
std::vector<std::uint8_t> ConnectionPlan::Secret() const
{
    if (!code)
        return {};
    const std::vector<std::uint8_t> secret(code->secret.begin(), code->secret.end());
    return ThroughBroker() ? secret : Envelope::Derive(secret, kDirectUse);
}

QString ConnectionPlan::BrokerAddress() const
{
    const QString host = broker.contains(':') ? "[" + broker + "]" : broker;
    return (tls ? QStringLiteral("mqtts://") : QStringLiteral("mqtt://")) + host + ":" + QString::number(brokerPort);
}

QString ConnectionPlan::Invite(const QString& directAddress) const
{
    if (!code)
        return {};
    return QString::fromStdString(code->Text()) + "@" + (ThroughBroker() ? BrokerAddress() : directAddress);
}

std::unique_ptr<Transport> ConnectionPlan::CreateTransport() const
{
    if (ThroughBroker() && code)
    {
        auto transport = std::make_unique<BrokerTransport>(broker, brokerPort, tls, *code, role);
        // The transport sets up TLS in Open, so the file has to be handed over before that.
        transport->SetCaFile(brokerCaFile.toStdString());
        return transport;
    }
    if (role == Protocol::Role::Host)
        return DirectTransport::Host(port);
    return DirectTransport::Join(address, port);
}
