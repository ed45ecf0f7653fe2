/*
 * Packs a seed above an 8-bit check into 40 bits, spelled as eight 5-bit characters, and unpacks
 * it again. Both directions get the check from CheckOf, so changing that or CRandom makes codes
 * already written down fail.
 */
#include "LevelCode.h"

#include "CRandom.h"

namespace
{

// No I, L, O or U: none can be mistaken for another character.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kCharacters = 8;
constexpr int kBitsPerCharacter = 5;

std::uint64_t CheckOf(std::uint32_t seed)
{
    return CRandom(seed ^ 0xC0DEull).Next() & 0xffu;
}

int ValueOf(char c)
{
    // Folding case first lets a typed o, i or l reach the replacements below.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O')
        c = '0';
    if (c == 'I' || c == 'L')
        c = '1';
    for (int v = 0; v < 32; ++v)
    {
        if (kAlphabet[v] == c)
            return v;
    }
    return -1;
}

} // namespace

std::string LevelCodeOf(std::int32_t seed)
{
    // Unsigned, so a negative seed is not sign-extended: -1 becomes 0xFFFFFFFF and fills just bits
    // 8 to 39.
    const auto bits = static_cast<std::uint32_t>(seed);
    const std::uint64_t value = (static_cast<std::uint64_t>(bits) << 8) | CheckOf(bits);
    std::string code;
    for (int i = kCharacters - 1; i >= 0; --i)
    {
        code.push_back(kAlphabet[(value >> (i * kBitsPerCharacter)) & 31u]);
        if (i == kCharacters / 2)
            code.push_back('-');
    }
    return code;
}

bool SeedOfLevelCode(std::string_view code, std::int32_t& seed)
{
    std::uint64_t value = 0;
    int count = 0;
    for (char c : code)
    {
        if (c == '-' || c == ' ')
            continue;
        const int v = ValueOf(c);
        if (v < 0 || ++count > kCharacters)
            return false;
        value = (value << kBitsPerCharacter) | static_cast<std::uint64_t>(v);
    }
    const auto bits = static_cast<std::uint32_t>(value >> 8);
    if (count != kCharacters || (value & 0xffu) != CheckOf(bits))
        return false;
    // Written only once length and check both match, so a refused code leaves the caller's seed
    // unchanged.
    seed = static_cast<std::int32_t>(bits);
    return true;
}
