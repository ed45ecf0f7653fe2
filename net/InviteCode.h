#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What a host gives the other player to meet through a broker: a random
// room (the topic both use) and a secret (the key every message is signed
// with). Written as 40 letters and digits in groups of five, the last a
// check on the others; case, spaces and dashes do not matter when read.
struct InviteCode
{
    std::array<std::uint8_t, 8> room{};
    std::array<std::uint8_t, 16> secret{};

    // From the system's random source.
    static InviteCode Random();
    static std::optional<InviteCode> Parse(const std::string& text);
    std::string Text() const;
    // The room as 16 hexadecimal digits (the topic's middle part).
    std::string RoomName() const;
};
