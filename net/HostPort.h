#pragma once

#include <QString>

#include <cstdint>

// "host:port", "[v6 address]:port" or "host" (then defaultPort); false when
// the text is none of these or the port is not 1-65535.
bool ParseHostPort(const QString& text, std::uint16_t defaultPort, QString& host, std::uint16_t& port);
