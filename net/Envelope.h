#pragma once

#include "Protocol.h"

#include <cstdint>
#include <string>
#include <vector>

// Seals each message for one sender and opens the other's: the sender's
// role, a number that only grows, the message and an HMAC-SHA256 (its first
// 16 bytes) over all of them keyed by the room's secret. Anyone without the
// secret can neither forge a message nor pass one of ours off as the other
// side's; a message that is not newer than the last one opened (a replay,
// a duplicate, one overtaken in transit) is refused.
class Envelope
{
public:
    // A key for one use of a secret (HMAC-SHA256 of the use's name): a
    // frame signed for one way of meeting never passes on the other.
    static std::vector<std::uint8_t> Derive(const std::vector<std::uint8_t>& secret, const std::string& use);

    static constexpr std::size_t kMacBytes = 16;
    // Role, number (at most 10 bytes), message and MAC.
    static constexpr std::size_t kMaxBytes = 1 + 10 + Protocol::kMaxMessageBytes + kMacBytes;

    // firstNumber: where this side's numbering starts; a side that may be
    // restarted mid-match starts above anything its earlier life sent.
    Envelope(std::vector<std::uint8_t> secret, Protocol::Role self, std::uint64_t firstNumber = 1);

    std::vector<std::uint8_t> Seal(const std::vector<std::uint8_t>& message);
    // The message inside, or false with the reason.
    bool Open(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& message,
              std::string& error);
    // As Open, without comparing or keeping the number: a look at what a
    // connection that has not proved itself yet sends (a stranger, or our
    // peer on a new connection). fresh: newer than every frame opened, which
    // a copy of one of our peer's frames never is.
    bool Check(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& message, bool& fresh,
               std::string& error) const;
    // As Check, with the frame's number and nothing compared.
    bool Read(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& message,
              std::uint64_t& number, std::string& error) const;
    // The newest frame's number opened so far.
    std::uint64_t LastOpened() const { return lastOpened; }
    // A new peer: numbering starts over (before a match, never during one).
    void ForgetPeer() { lastOpened = 0; }

private:
    std::vector<std::uint8_t> Mac(const std::uint8_t* data, std::size_t size) const;

    std::vector<std::uint8_t> secret;
    Protocol::Role self;
    std::uint64_t nextSealed = 1;
    std::uint64_t lastOpened = 0;
};
