/*
 * Lists the addresses of this machine's network interfaces as text with a port, leaving out those
 * that are of no use to another machine.
 */
#include "LocalAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

QStringList LocalAddresses(std::uint16_t port)
{
    QStringList list;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
    {
        // Nobody else reaches these.
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        // Brackets keep an IPv6 address's own colons apart from the one before the port.
        const QString text = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? "[" + address.toString() + "]"
                                 : address.toString();
        list << text + ":" + QString::number(port);
    }
    if (list.isEmpty())
        list << "127.0.0.1:" + QString::number(port);
    return list;
}
