#include "LevelGenerator.h"

#include "CRandom.h"
#include "GameConstants.h"

#include <cmath>

namespace
{

constexpr LevelLayout::Platform kGround = {-136.0f, -44.0f, 136.0f, -36.0f};
constexpr float kGroundTop = -36.0f;
constexpr float kPlatformHeight = 2.0f;
// A hero standing on a top has its origin this far above it (Land sinks
// the body circle 1.0 into the platform).
constexpr float kStandAbove = kBodyRadius - 2.5f;
// Room a hero needs above what it stands on, and beside a platform's end.
constexpr float kHeadroom = 14.0f;
constexpr float kSideRoom = 4.0f;
// Platforms keep this far from the rock; a start spot keeps its body clear.
constexpr float kRockClearance = 4.0f;
constexpr float kStartClearance = 12.0f;
// And this far out beside it: from closer in, the lob over it is too steep.
constexpr float kStartBeside = 45.0f;
// Left platforms end this far from the middle, so their mirror images never meet them.
constexpr int kMiddleGap = 8;
// Start spots no nearer the edge than this: from farther out the whole
// width is more than a throw reliably carries over the rock.
constexpr float kOuterStart = -116.0f;
constexpr int kMostAttempts = 64;

struct Box
{
    float x1, y1, x2, y2;
};

// How far the point is from the box (0 inside it), squared.
float DistanceSquared(const Box& b, float x, float y)
{
    const float dx = x < b.x1 ? b.x1 - x : (x > b.x2 ? x - b.x2 : 0.0f);
    const float dy = y < b.y1 ? b.y1 - y : (y > b.y2 ? y - b.y2 : 0.0f);
    return dx * dx + dy * dy;
}

bool ClearOfRock(const LevelLayout& level, const Box& b, float clearance)
{
    const float reach = level.rockRadius + clearance;
    return DistanceSquared(b, level.rockX, level.rockY) > reach * reach;
}

// Too close for a hero to stand between them, above or beside.
bool Crowds(const Box& a, const Box& b)
{
    const bool besides = a.x2 + kSideRoom < b.x1 || b.x2 + kSideRoom < a.x1;
    const bool apart = a.y1 >= b.y2 + kHeadroom || b.y1 >= a.y2 + kHeadroom;
    return !besides && !apart;
}

Box Of(const LevelLayout::Platform& p)
{
    return {p.x1, p.y1, p.x2, p.y2};
}

// A hero of that spot has room above it: no platform over its body.
bool RoomAbove(const LevelLayout& level, int leftCount, float x, float top)
{
    for (int i = 1; i <= leftCount; ++i)
    {
        const LevelLayout::Platform& p = level.platforms[i];
        const bool over = p.x1 - kBodyRadius < x && x < p.x2 + kBodyRadius;
        if (over && p.y1 > top && p.y1 < top + kHeadroom)
            return false;
    }
    return true;
}

void PlaceStart(LevelLayout& level, int leftCount, CRandom& random)
{
    for (int attempt = 0; attempt < kMostAttempts; ++attempt)
    {
        // The ground most often, otherwise a platform no higher than the middle.
        const int pick = random.Between(0, leftCount + 1);
        float x = 0.0f;
        float top = kGroundTop;
        if (pick >= 1 && pick <= leftCount)
        {
            const LevelLayout::Platform& p = level.platforms[pick];
            if (p.y2 > 0.0f || 0.5f * (p.x1 + p.x2) < kOuterStart)
                continue;
            x = 0.5f * (p.x1 + p.x2);
            top = p.y2;
        }
        else
            x = static_cast<float>(random.Between(static_cast<int>(kOuterStart), -70));
        const float y = top + kStandAbove;
        const Box body = {x - kBodyRadius, y, x + kBodyRadius, y + 2.0f * kBodyRadius};
        const bool beside = x <= level.rockX - level.rockRadius - kStartBeside;
        if (!beside || !ClearOfRock(level, body, kStartClearance) || !RoomAbove(level, leftCount, x, top))
            continue;
        level.start1X = x;
        level.start1Y = y;
        return;
    }
    // Always clear: the rock never reaches this far and no platform hangs this low.
    level.start1X = -112.0f;
    level.start1Y = kFloorY;
}

} // namespace

LevelLayout GenerateLevel(std::int32_t seed)
{
    CRandom random(static_cast<std::uint32_t>(seed));
    LevelLayout level;
    level.platforms[0] = kGround;
    level.rockX = 0.0f;
    level.rockRadius = static_cast<float>(random.Between(26, 40));
    level.rockY = static_cast<float>(random.Between(-33, -23));

    // Left half: each platform where it crowds nothing, up to the count drawn.
    constexpr int kMostPerSide = (LevelLayout::kMaxPlatforms - 1) / 2;
    const int wanted = random.Between(3, 7 < kMostPerSide ? 7 : kMostPerSide);
    int left = 0;
    for (int attempt = 0; attempt < kMostAttempts && left < wanted; ++attempt)
    {
        const int length = random.Between(16, 30);
        const int x1 = random.Between(-130, -kMiddleGap - length);
        const float y1 = 2.0f * static_cast<float>(random.Between(-11, 8));
        const Box box = {static_cast<float>(x1), y1, static_cast<float>(x1 + length), y1 + kPlatformHeight};
        bool fits = ClearOfRock(level, box, kRockClearance) && y1 >= kGroundTop + kHeadroom;
        for (int i = 1; i <= left && fits; ++i)
            fits = !Crowds(box, Of(level.platforms[i]));
        if (fits)
            level.platforms[++left] = {box.x1, box.y1, box.x2, box.y2};
    }
    // The right half mirrors the left.
    for (int i = 1; i <= left; ++i)
    {
        const LevelLayout::Platform& p = level.platforms[i];
        level.platforms[left + i] = {-p.x2, p.y1, -p.x1, p.y2};
    }
    level.platformCount = 1 + 2 * left;

    PlaceStart(level, left, random);
    level.start2X = -level.start1X;
    level.start2Y = level.start1Y;
    return level;
}
