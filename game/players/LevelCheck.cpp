/*
 * Judges a random level from its seed, partly by playing it and partly by measuring its layout.
 * The played checks run matches in still air, tick until the heroes have settled, then compare
 * positions, hold a movement key or hand the world to the throw planner. The measured checks need
 * just the rock, the platforms and the start spots. CheckLevel gathers the results in a
 * LevelVerdict, and Broken turns the failed ones into text.
 */
#include "LevelCheck.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CThrowPlanner.h"
#include "GameConstants.h"
#include "LevelLayout.h"
#include "SilentSoundSystem.h"

#include <memory>

namespace
{

// Long enough for a hero set down at its start to settle.
constexpr int kSettleTicks = 20;
// A move held this long, then the hero is left to come down.
constexpr int kHeldTicks = 40;
// One Work call must finish the plan: 5 powers, 2 searches each, 10 throws a search and 900 ticks
// a throw make at most 90,000 ticks, well below this 1,048,576.
constexpr int kMostPlanTicks = 1 << 20;

struct Match
{
    explicit Match(std::int32_t seed, bool playerOne)
        : world(std::make_unique<SilentSoundSystem>()), input(world)
    {
        world.Choose({LevelKind::Random, seed, WindKind::Still});
        world.Reset();
        world.playerOneTurn = playerOne;
        input.ApplyEvent({CommandType::StartReset});
    }
    void Tick(std::uint8_t keys = 0)
    {
        TickCommand command;
        command.keys = keys;
        input.ApplyTick(command);
    }

    // Declared before input, which is built from it.
    CGameWorld world;
    CGameInput input;
};

bool StandsAt(const CHero& hero, const HZR_Transform& start)
{
    const Vec3 at = hero.GetTransform().GetTranslation();
    // Being on the ground is not enough: a hero that dropped to a lower platform stands too, but
    // away from its start.
    return hero.onGround && at == start.GetTranslation();
}

bool Standing(std::int32_t seed)
{
    Match m(seed, true);
    for (int i = 0; i < kSettleTicks; ++i)
        m.Tick();
    return StandsAt(*m.world.hero1, m.world.hero1Start) && StandsAt(*m.world.hero2, m.world.hero2Start);
}

bool ReachesGround(std::int32_t seed, bool playerOne)
{
    // Each key gets a new match, so no move starts from where the last one ended.
    for (std::uint8_t key : {CommandKeyLeft, CommandKeyRight, CommandKeyDown})
    {
        Match m(seed, playerOne);
        for (int i = 0; i < kSettleTicks; ++i)
            m.Tick();
        // The cap ends the loop when the movement phase never does; the state test below then
        // fails the level.
        for (int i = 0; m.world.state != GameState::Aiming && i < 1000; ++i)
            m.Tick(i < kHeldTicks ? key : 0);
        const CHero& hero = *m.world.ActiveHero();
        if (m.world.state != GameState::Aiming || !hero.onGround)
            return false;
    }
    return true;
}

// Begin clears the previous plan, so one planner can serve both starts in turn.
bool ThrowFound(std::int32_t seed, bool playerOne, CThrowPlanner& planner)
{
    Match m(seed, playerOne);
    for (int i = 0; i < kSettleTicks; ++i)
        m.Tick();
    m.input.ApplyEvent({CommandType::SkipMove});
    planner.Begin(m.world);
    planner.Work(kMostPlanTicks);
    return planner.Done() && planner.Best().outcome.hit;
}

// The ground (first) runs under everything, the rock included.
bool ClearOfRock(const LevelLayout& level)
{
    for (int i = 1; i < level.platformCount; ++i)
    {
        const LevelLayout::Platform& p = level.platforms[i];
        const float lowX = p.x1 < p.x2 ? p.x1 : p.x2;
        const float highX = p.x1 < p.x2 ? p.x2 : p.x1;
        // The platform's nearest point to the rock's centre. With the rock at (0, 0), radius 2,
        // and a platform over x 2 to 6, y 1 to 2, that is (2, 1): 4 + 1 is more than 4, so it is
        // clear. Touching counts as overlap.
        const float x = level.rockX < lowX ? lowX : (level.rockX > highX ? highX : level.rockX);
        const float y = level.rockY < p.y1 ? p.y1 : (level.rockY > p.y2 ? p.y2 : level.rockY);
        const float dx = x - level.rockX;
        const float dy = y - level.rockY;
        if (dx * dx + dy * dy <= level.rockRadius * level.rockRadius)
            return false;
    }
    return true;
}

bool Mirrored(const LevelLayout& level)
{
    if (level.rockX != 0.0f || level.start2X != -level.start1X || level.start2Y != level.start1Y)
        return false;
    for (int i = 0; i < level.platformCount; ++i)
    {
        const LevelLayout::Platform& p = level.platforms[i];
        bool found = false;
        for (int j = 0; j < level.platformCount && !found; ++j)
        {
            const LevelLayout::Platform& q = level.platforms[j];
            // Mirroring swaps the ends: 2 to 6 becomes -6 to -2. A platform centred on x = 0
            // matches itself.
            found = q.x1 == -p.x2 && q.x2 == -p.x1 && q.y1 == p.y1 && q.y2 == p.y2;
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

std::string LevelVerdict::Broken() const
{
    std::string broken;
    const auto add = [&](bool kept, const char* promise)
    {
        if (kept)
            return;
        if (!broken.empty())
            broken += ", ";
        broken += promise;
    };
    add(standing, "a hero does not stand at its start");
    add(reachesGround, "a hero is not standing when its movement time ends");
    add(clearOfRock, "a platform inside the rock");
    add(mirrored, "the sides differ");
    add(throwFrom[0], "no hit from the first start");
    add(throwFrom[1], "no hit from the second start");
    return broken;
}

LevelVerdict CheckLevel(std::int32_t seed)
{
    const LevelLayout level = LevelLayout::For({LevelKind::Random, seed, WindKind::Still});
    LevelVerdict v;
    v.standing = Standing(seed);
    // The second start is played only if the first passes.
    v.reachesGround = ReachesGround(seed, true) && ReachesGround(seed, false);
    v.clearOfRock = ClearOfRock(level);
    v.mirrored = Mirrored(level);
    CThrowPlanner planner;
    v.throwFrom[0] = ThrowFound(seed, true, planner);
    v.throwFrom[1] = ThrowFound(seed, false, planner);
    return v;
}
