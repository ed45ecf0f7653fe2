#pragma once

#include "RenderDevice.h"

#include <cstdint>

// A headless back buffer: it keeps only its size and the last clear colour.
class HeadlessSurface : public RenderSurface
{
public:
    HeadlessSurface(int width, int height) : width(width), height(height) {}

    int Width() const override { return width; }
    int Height() const override { return height; }

    void Fill(std::uint32_t color) { clearColor = color; }
    std::uint32_t ClearColor() const { return clearColor; }

private:
    int width;
    int height;
    std::uint32_t clearColor = 0xFF000000u;
};
