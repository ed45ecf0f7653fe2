#pragma once

#include <QStringList>

#include <cstdint>

// This machine's addresses another machine may reach, each with port
// ("192.168.1.20:47820", "[2001:db8::7]:47820"); 127.0.0.1 when it has none.
QStringList LocalAddresses(std::uint16_t port);
