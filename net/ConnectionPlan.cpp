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
        if (!ParseHostPort(broker, BrokerTransport::kDefaultPort, p.broker, p.brokerPort))
        {
            error = "not a broker address: " + broker.toStdString();
            return false;
        }
        p.tls = p.brokerPort == BrokerTransport::kTlsPort;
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
            error = "an invite code needs a broker (--broker HOST[:PORT])";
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

std::vector<std::uint8_t> ConnectionPlan::Secret() const
{
    if (code)
        return {code->secret.begin(), code->secret.end()};
    return Envelope::DirectSecret();
}

std::unique_ptr<Transport> ConnectionPlan::CreateTransport() const
{
    if (ThroughBroker() && code)
        return std::make_unique<BrokerTransport>(broker, brokerPort, tls, *code, role);
    if (role == Protocol::Role::Host)
        return DirectTransport::Host(port);
    return DirectTransport::Join(address, port);
}
