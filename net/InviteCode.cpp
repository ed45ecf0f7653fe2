/*
 * Turns an invite's 24 random bytes into text a player can type, and back. Writing packs the room
 * and then the secret into five-bit digits and adds a check digit; reading undoes this and gives
 * nothing unless length and check agree. Both take bits from the top of each byte, so the bit
 * order and the split into 8 and 16 bytes must stay the same on both sides.
 */
#include "InviteCode.h"

#include <QRandomGenerator>

#include <cctype>
#include <cstdio>
#include <string_view>

namespace
{

// No I, L, O or U: nothing to mistake for a digit or another letter.
constexpr std::string_view kAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";
constexpr std::size_t kBytes = 24;
// Rounded up: 192 bits need 39 digits, whose 195 bits leave three zero bits at the end.
constexpr std::size_t kDigits = (kBytes * 8 + 4) / 5;

// Multiplying by 7, an odd number, loses nothing modulo 32, so a single mistyped digit always
// changes the result.
int Check(const std::array<int, kDigits>& digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum = (sum * 7 + digits[i] + static_cast<int>(i)) % 32;
    return sum;
}

} // namespace

InviteCode InviteCode::Random()
{
    InviteCode code;
    auto* random = QRandomGenerator::system();
    for (auto& b : code.room)
        b = static_cast<std::uint8_t>(random->bounded(256));
    for (auto& b : code.secret)
        b = static_cast<std::uint8_t>(random->bounded(256));
    return code;
}

std::string InviteCode::Text() const
{
    std::array<std::uint8_t, kBytes> bytes{};
    std::copy(room.begin(), room.end(), bytes.begin());
    std::copy(secret.begin(), secret.end(), bytes.begin() + room.size());
    std::array<int, kDigits> digits{};
    for (std::size_t i = 0; i < kDigits; ++i)
    {
        int value = 0;
        // Digit 1 takes bits 5 to 9, the low three of byte 0 and the top two of byte 1: bytes ff
        // 00 begin with digits 31 and 28, written "zw".
        for (std::size_t bit = i * 5; bit < i * 5 + 5; ++bit)
            value = value << 1 | (bit < kBytes * 8 ? bytes[bit / 8] >> (7 - bit % 8) & 1 : 0);
        digits[i] = value;
    }
    std::string text;
    for (std::size_t i = 0; i <= kDigits; ++i)
    {
        if (i > 0 && i % 5 == 0)
            text += '-';
        text += kAlphabet[static_cast<std::size_t>(i < kDigits ? digits[i] : Check(digits))];
    }
    return text;
}

std::optional<InviteCode> InviteCode::Parse(const std::string& text)
{
    std::array<int, kDigits> digits{};
    std::size_t count = 0;
    int check = -1;
    for (const char c : text)
    {
        if (c == '-' || c == ' ')
            continue;
        const std::size_t at = kAlphabet.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        // The count reaches 40 once the check is read, so a 41st character is refused here.
        if (at == std::string_view::npos || count > kDigits)
            return std::nullopt;
        if (count < kDigits)
            digits[count] = static_cast<int>(at);
        else
            check = static_cast<int>(at);
        ++count;
    }
    if (count != kDigits + 1 || check != Check(digits))
        return std::nullopt;
    std::array<std::uint8_t, kBytes> bytes{};
    for (std::size_t bit = 0; bit < kBytes * 8; ++bit)
        if (digits[bit / 5] >> (4 - bit % 5) & 1)
            bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | 1 << (7 - bit % 8));
    InviteCode code;
    std::copy(bytes.begin(), bytes.begin() + 8, code.room.begin());
    std::copy(bytes.begin() + 8, bytes.end(), code.secret.begin());
    return code;
}

std::string InviteCode::RoomName() const
{
    std::string name;
    char hex[3];
    for (const std::uint8_t b : room)
    {
        std::snprintf(hex, sizeof hex, "%02x", b);
        name += hex;
    }
    return name;
}
