/*
 * Splits an address text into host and port and writes the outputs only when every check has
 * passed, so a false result leaves the caller's values alone.
 */
#include "HostPort.h"

bool ParseHostPort(const QString& text, std::uint16_t defaultPort, QString& hostOut, std::uint16_t& portOut)
{
    QString h = text.trimmed();
    std::uint16_t p = defaultPort;
    QString portText;
    if (h.startsWith('['))
    {
        const qsizetype close = h.indexOf(']');
        if (close < 0)
            return false;
        portText = h.mid(close + 1);
        h = h.mid(1, close - 1);
        if (!portText.isEmpty() && !portText.startsWith(':'))
            return false;
        portText = portText.mid(1);
    }
    else if (h.count(':') == 1)
    {
        // Exactly one colon marks a port. A bare v6 address such as ::1 has more, so it stays
        // whole and takes the default port.
        portText = h.section(':', 1);
        h = h.section(':', 0, 0);
    }
    if (!portText.isEmpty())
    {
        bool ok = false;
        const uint value = portText.toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return false;
        p = static_cast<std::uint16_t>(value);
    }
    if (h.isEmpty() || h.contains(' '))
        return false;
    hostOut = h;
    portOut = p;
    return true;
}
