/*
 * Holds the pixel height, weight and face that a caller asked for and gives them back unchanged,
 * so text calls have a font to refer to without any font being loaded.
 */
#pragma once

#include "RenderDevice.h"

#include <string>

// A font as requested; the headless device rasterises nothing.
class HeadlessFont : public TextFont
{
public:
    HeadlessFont(int pixelHeight, int weight, std::wstring face)
        : pixelHeight(pixelHeight), weight(weight), face(std::move(face))
    {
    }

    int PixelHeight() const override { return pixelHeight; }
    int Weight() const { return weight; }
    const std::wstring& Face() const { return face; }

private:
    int pixelHeight;
    int weight;
    std::wstring face;
};
