/*
 * Fills a LevelLayout either from a fixed table or from a seed. For picks the source by the chosen
 * level kind, and Classic copies the table in order, so the ground stays at index 0.
 */
#include "LevelLayout.h"

#include "GameConstants.h"
#include "LevelGenerator.h"

namespace
{

// The ground, then six floating platforms on the left and their mirror
// images on the right, three rows each.
constexpr LevelLayout::Platform kClassicPlatforms[] = {
    {-136.0f, -44.0f, 136.0f, -36.0f}, {-130.0f, -20.0f, -105.0f, -18.0f}, {-90.0f, -20.0f, -65.0f, -18.0f},
    {-130.0f, 16.0f, -105.0f, 18.0f},  {-110.0f, -2.0f, -85.0f, 0.0f},     {-70.0f, -2.0f, -45.0f, 0.0f},
    {-90.0f, 16.0f, -65.0f, 18.0f},    {130.0f, -20.0f, 105.0f, -18.0f},   {90.0f, -20.0f, 65.0f, -18.0f},
    {130.0f, 16.0f, 105.0f, 18.0f},    {110.0f, -2.0f, 85.0f, 0.0f},       {70.0f, -2.0f, 45.0f, 0.0f},
    {90.0f, 16.0f, 65.0f, 18.0f},
};

} // namespace

LevelLayout LevelLayout::Classic()
{
    LevelLayout level;
    // Entries keep their corner order: the right-hand platforms have x1 greater than x2 (130 to
    // 105), so x1 is not always the left edge. The table must fit in kMaxPlatforms, as the loop
    // does not check.
    for (const Platform& p : kClassicPlatforms)
        level.platforms[level.platformCount++] = p;
    level.rockX = 0.0f;
    level.rockY = -27.0f;
    level.rockRadius = 40.0f;
    level.start1X = -112.0f;
    level.start1Y = kFloorY;
    level.start2X = 112.0f;
    level.start2Y = kFloorY;
    return level;
}

LevelLayout LevelLayout::For(const MatchChoices& choices)
{
    return choices.level == LevelKind::Random ? GenerateLevel(choices.seed) : Classic();
}
