#include "ConnectionPlan.h"

#include "BrokerTransport.h"
#include "DirectTransport.h"
#include "Envelope.h"
#include "HostPort.h"

bool ConnectionPlan::Make(bool host, const QString& target, const QString& broker, ConnectionPlan& plan,
                          std::string& error)
{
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
            if (!ok || value > 65535)
            {
                error = "not a port: " + target.toStdString();
                return false;
            }
            p.port = static_cast<std::uint16_t>(value);
        }
        if (p.ThroughBroker())
            p.code = InviteCode::Random();
    }
    else if (auto code = InviteCode::Parse(target.toStdString()))
    {
        if (!p.ThroughBroker())
        {
            error = "an invite code needs a broker (--broker BROKER)";
            return false;
        }
        p.code = code;
    }
    else
    {
        if (p.ThroughBroker())
        {
            error = "not an invite code: " + target.toStdString();
            return false;
        }
        if (!ParseHostPort(target, DirectTransport::kDefaultPort, p.address, p.port))
        {
            error = "neither an address nor an invite code: " + target.toStdString();
            return false;
        }
    }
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

std::vector<std::uint8_t> ConnectionPlan::Secret() const
{
    if (code)
        return {code->secret.begin(), code->secret.end()};
    return Envelope::DirectSecret();
}

std::unique_ptr<Transport> ConnectionPlan::CreateTransport() const
{
    if (ThroughBroker() && code)
    {
        auto transport = std::make_unique<BrokerTransport>(broker, brokerPort, tls, *code, role);
        transport->SetCaFile(brokerCaFile.toStdString());
        return transport;
    }
    if (role == Protocol::Role::Host)
        return DirectTransport::Host(port);
    return DirectTransport::Join(address, port);
}
