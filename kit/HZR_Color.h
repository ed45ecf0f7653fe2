#pragma once

#include <cstdint>

// A packed 32-bit colour, 0xAARRGGBB. Components are whole numbers 0-255.
class HZR_Color
{
public:
    HZR_Color() = default;

    // Shorthand for HZR_Color().Set(r, g, b, a).
    static HZR_Color FromRGBA(int r, int g, int b, int a);

    // Each component clamped to 0-255, then packed.
    HZR_Color& Set(int r, int g, int b, int a);
    // Components nominally 0.0-1.0, scaled by 255 and rounded half away from zero.
    HZR_Color& SetFloat(float r, float g, float b, float a);
    // rgb in the byte order 0x00BBGGRR.
    HZR_Color& SetRGB(std::uint32_t rgb, int a);

    std::uint32_t GetARGB() const { return value; }
    int GetRed() const { return static_cast<int>((value >> 16) & 0xFFu); }
    int GetGreen() const { return static_cast<int>((value >> 8) & 0xFFu); }
    int GetBlue() const { return static_cast<int>(value & 0xFFu); }
    int GetAlpha() const { return static_cast<int>((value >> 24) & 0xFFu); }

    bool operator==(const HZR_Color& other) const = default;

private:
    std::uint32_t value = 0;
};
