/*
 * Packs four colour components into one 32-bit value. The other setters convert their input and
 * end in Set, so clamping happens in one place.
 */
#include "HZR_Color.h"

#include <algorithm>
#include <cmath>

namespace
{

std::uint32_t Clamp(int component)
{
    if (component < 0)
        return 0;
    if (component > 255)
        return 255;
    return static_cast<std::uint32_t>(component);
}

int RoundScaled(float component)
{
    // Clamp before the cast: a product beyond the int range would overflow
    // instead of saturating. NaN counts as 0.
    if (std::isnan(component))
        return 0;
    // The limits lie just outside 0-255, so Set still saturates the result. A component of 0.5
    // gives 127.5 and rounds to 128.
    const double product = std::clamp(static_cast<double>(component) * 255.0, -256.0, 256.0);
    if (product >= 0.0)
        return static_cast<int>(product + 0.5);
    return static_cast<int>(product - 0.5);
}

} // namespace

HZR_Color HZR_Color::FromRGBA(int r, int g, int b, int a)
{
    HZR_Color color;
    color.Set(r, g, b, a);
    return color;
}

HZR_Color& HZR_Color::Set(int r, int g, int b, int a)
{
    // For example, 50, 15, 10 with alpha 100 packs to 0x64320F0A.
    value = (Clamp(a) << 24) | (Clamp(r) << 16) | (Clamp(g) << 8) | Clamp(b);
    return *this;
}

HZR_Color& HZR_Color::SetFloat(float r, float g, float b, float a)
{
    return Set(RoundScaled(r), RoundScaled(g), RoundScaled(b), RoundScaled(a));
}

HZR_Color& HZR_Color::SetRGB(std::uint32_t rgb, int a)
{
    // Red is the lowest byte: 0x102030 with alpha 255 becomes 0xFF302010. The top byte of rgb is
    // ignored.
    return Set(static_cast<int>(rgb & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
               static_cast<int>((rgb >> 16) & 0xFFu), a);
}
