#pragma once

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

// Finds where a frame really differs from the one shown before it. A moving
// thing redrawn where it stood, or a still layer composed again, marks large
// parts as changed whose pixels are the same; showing them again costs the
// copy into the window and the window system's copy to the screen. Compared
// in square tiles, so the parts stay few and whole.
class ChangedTiles
{
public:
    // Tile side in pixels: the parts found are made of such tiles.
    static constexpr int tile = 16;
    // Parts beyond this are joined: each part costs the window system a
    // request of its own.
    static constexpr std::size_t maxParts = 12;

    // The parts of `now` that differ from `before` within the candidate
    // rectangles (pixels outside them are known to be equal); every
    // differing pixel lies in one of them. Both images are 32 bits a pixel;
    // of another size or format, the whole of `now`.
    const std::vector<QRect>& Between(const QImage& now, const QImage& before, const std::vector<QRect>& candidates);

private:
    void Compare(const QImage& now, const QImage& before, const QRect& area);
    void Collect(const QRect& bounds);
    void JoinToFewer();

    int across = 0;
    int down = 0;
    // One mark per tile, row by row: its pixels differ somewhere.
    std::vector<std::uint8_t> marked;
    std::vector<QRect> parts;
    // Parts that ended on the tile row above, and those ending on this one.
    std::vector<std::size_t> open;
    std::vector<std::size_t> stillOpen;
};
