/*
 * Frames are laid out as role, number, message and MAC. Seal builds that layout; Read checks it
 * from the outside in, length first, then MAC, then header. Open and Check both go through Read
 * and differ in the number: Open refuses one that is not above lastOpened and records it, Check
 * only reports whether it is.
 */
#include "Envelope.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

// Numbering starts at 1 at the lowest: lastOpened begins at 0 and Open wants a greater number, so
// a frame numbered 0 would be refused.
Envelope::Envelope(std::vector<std::uint8_t> secret, Protocol::Role self, std::uint64_t firstNumber)
    : secret(std::move(secret)), self(self), nextSealed(std::max<std::uint64_t>(firstNumber, 1))
{
}

std::vector<std::uint8_t> Envelope::Derive(const std::vector<std::uint8_t>& secret, const std::string& use)
{
    // The use is the hashed text and the secret is the key; the result is 32 bytes.
    const QByteArray key =
        QMessageAuthenticationCode::hash(QByteArray::fromStdString(use),
                                         QByteArray(reinterpret_cast<const char*>(secret.data()),
                                                    static_cast<qsizetype>(secret.size())),
                                         QCryptographicHash::Sha256);
    return std::vector<std::uint8_t>(key.begin(), key.end());
}

std::vector<std::uint8_t> Envelope::Mac(const std::uint8_t* data, std::size_t size) const
{
    QMessageAuthenticationCode mac(
        QCryptographicHash::Sha256,
        QByteArray(reinterpret_cast<const char*>(secret.data()), static_cast<qsizetype>(secret.size())));
    mac.addData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray full = mac.result();
    return std::vector<std::uint8_t>(full.begin(), full.begin() + kMacBytes);
}

std::vector<std::uint8_t> Envelope::Seal(const std::vector<std::uint8_t>& message)
{
    std::vector<std::uint8_t> out;
    out.reserve(message.size() + 12 + kMacBytes);
    BinaryWriter w(out);
    w.U8(static_cast<std::uint32_t>(self));
    w.Varint(nextSealed++);
    out.insert(out.end(), message.begin(), message.end());
    // Taken over everything written so far, so the role and number are covered as well as the
    // message.
    const std::vector<std::uint8_t> mac = Mac(out.data(), out.size());
    out.insert(out.end(), mac.begin(), mac.end());
    return out;
}

bool Envelope::Open(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& message,
                    std::string& error)
{
    std::uint64_t number = 0;
    // The number is looked at only once the MAC has passed, so a forged frame cannot push
    // lastOpened up. After 7, frame 9 opens and a late 8 is refused. By then message is already
    // filled, so callers must go by the result.
    if (!Read(data, size, message, number, error))
        return false;
    if (number <= lastOpened)
    {
        error = "frame " + std::to_string(number) + " is old or a duplicate (last " +
                std::to_string(lastOpened) + ")";
        return false;
    }
    lastOpened = number;
    return true;
}

bool Envelope::Check(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& message,
                     bool& fresh, std::string& error) const
{
    std::uint64_t number = 0;
    if (!Read(data, size, message, number, error))
        return false;
    fresh = number > lastOpened;
    return true;
}

bool Envelope::Read(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& message,
                    std::uint64_t& number, std::string& error) const
{
    // Both length checks come before the MAC, so an overlong frame costs no hashing and the
    // subtraction below cannot wrap. The shortest frame is 18 bytes: role, a one-byte number, 16
    // of MAC and an empty message.
    if (size > kMaxBytes)
    {
        error = "frame too long";
        return false;
    }
    if (size < 2 + kMacBytes)
    {
        error = "frame too short";
        return false;
    }
    const std::size_t signedBytes = size - kMacBytes;
    const std::vector<std::uint8_t> mac = Mac(data, signedBytes);
    // Every byte compared, so the time taken tells nothing.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < kMacBytes; ++i)
        difference |= static_cast<std::uint8_t>(mac[i] ^ data[signedBytes + i]);
    if (difference != 0)
    {
        error = "forged or damaged frame (authentication fails)";
        return false;
    }
    BinaryReader in(data, signedBytes);
    const std::uint32_t role = in.U8();
    number = in.Varint();
    if (in.Failed())
    {
        error = "frame header cut short";
        return false;
    }
    // Both sides sign with the same secret, so our own frame sent back passes the MAC; only the
    // role tells it apart.
    const Protocol::Role peer = self == Protocol::Role::Host ? Protocol::Role::Join : Protocol::Role::Host;
    if (role != static_cast<std::uint32_t>(peer))
    {
        error = role == static_cast<std::uint32_t>(self) ? "our own frame sent back" : "unknown sender";
        return false;
    }
    message.assign(data + in.Offset(), data + signedBytes);
    return true;
}
