#include "RasterSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Which frames must draw their still part: a part that stands is drawn
// once; one that changes every frame is drawn every frame and not kept
// until it stands again.
TEST(StillLayerTest, AStandingPartIsDrawnOnceAFollowingOneEachFrame)
{
    struct Row
    {
        const char* what;
        std::vector<std::uint64_t> keys;
        // Whether each frame draws its still part.
        std::vector<bool> draws;
    };
    const Row rows[] = {
        {"standing from the first frame", {1, 1, 1}, {true, false, false}},
        {"changed after standing", {1, 1, 2, 2}, {true, false, true, false}},
        {"following, then standing", {1, 2, 3, 4, 4, 4}, {true, true, true, true, true, false}},
        {"back to a kept part", {1, 1, 2, 3, 1}, {true, false, true, true, true}},
    };
    for (const Row& row : rows)
    {
        RasterSurface surface(16, 8);
        for (std::size_t frame = 0; frame < row.keys.size(); ++frame)
        {
            const bool draws = !surface.RestoreStill(row.keys[frame]);
            EXPECT_EQ(draws, row.draws[frame]) << row.what << ", frame " << frame;
            if (draws)
            {
                surface.Clear(0xFF000000u | std::uint32_t(row.keys[frame]));
            }
            surface.KeepStill();
            surface.EndFrame(true);
            surface.Flip();
        }
    }
}
} // namespace
