#pragma once

#include "TriangleFiller.h"

#include <cstdint>
#include <vector>

class QImage;

// The pixels of opaque fans that stood still, kept so that drawing the same
// fan again copies them back instead of filling it triangle by triangle. An
// opaque fill's pixels depend on its corners alone, so the copy is exact.
// Only a fan drawn in one of the last few frames is kept: one that moves
// every frame costs nothing but a look-up.
class FanCache
{
public:
    // Copies the fan's kept pixels into the target; false if it is not kept.
    bool Replay(const ScreenVertex* corners, int count, bool smooth, QImage& target);
    // After a failed Replay: whether that fan is worth keeping once drawn.
    bool Wanted() const;
    // Keeps the pixels the last missed fan has just written, where runs say.
    void Keep(std::vector<PixelRun>& runs, const QImage& target);
    // Forgets what has not been drawn for a while.
    void EndFrame();

private:
    struct Key
    {
        std::uint64_t hash = 0;
        std::vector<ScreenVertex> corners;
        bool smooth = false;
        int width = 0;
        int height = 0;
    };
    struct Entry
    {
        Key key;
        // Rows in order, each run's pixels one after another.
        std::vector<PixelRun> runs;
        std::vector<std::uint32_t> pixels;
        int lastUsed = 0;
    };
    struct Sighting
    {
        std::uint64_t hash = 0;
        int frame = 0;
    };

    bool Matches(const Key& key) const;

    // Frames a fan may go undrawn and still be kept, or count as seen.
    static constexpr int memory = 4;
    // Pixels kept at most, all fans together (4 MB).
    static constexpr std::size_t pixelBudget = std::size_t(1) << 20;

    std::vector<Entry> entries;
    std::vector<Sighting> seen;
    // The fan of the last Replay.
    Key probe;
    bool probeSeen = false;
    std::size_t keptPixels = 0;
    int frame = 0;
};
