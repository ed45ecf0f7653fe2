#include "CGameWorld.h"

#include "BoundingCircle.h"
#include "GameConstants.h"

void CGameWorld::Update(std::int32_t milliseconds)
{
    // First, so a swing that completes here has already set Flying.
    if (throwing && state != GameState::Paused && ActiveHero()->UpdateThrow())
        ReleaseBunch();
    // Every tick's length is spent here, also paused, so a pause's length is
    // never handed to a later step. After a stall the game goes on from
    // where it stopped.
    float dt = static_cast<float>(milliseconds < 0 ? 0 : milliseconds) / 1000.0f;
    if (dt > kMaxTickSeconds)
        dt = kMaxTickSeconds;
    UpdatePower(dt);
    if (state == GameState::Paused || state == GameState::GameOver)
        return;
    if (state != GameState::Idle)
        UpdateTexts(dt);

    // A long tick moves in short steps, so nothing passes through a platform
    // or a hero between two looks; a tick of one step length or less is
    // one step of exactly its length.
    int steps = 1;
    while (dt / static_cast<float>(steps) > kMaxStepSeconds)
        ++steps;
    const float step = dt / static_cast<float>(steps);
    for (int i = 0; i < steps && state != GameState::GameOver; ++i)
    {
        if (!Step(step))
            return;
    }
}

bool CGameWorld::Step(float dt)
{
    if (state == GameState::Moving && RunCountdown(dt))
        return false;

    hero1->UpdatePhysics(dt);
    hero2->UpdatePhysics(dt);
    if (state != GameState::Flying && state != GameState::TurnStart)
        CloseUpOnActiveHero();

    BoundingCircle c1 = hero1Body->GetBounds();
    hero1->CircleToWorld(c1);
    BoundingCircle c2 = hero2Body->GetBounds();
    hero2->CircleToWorld(c2);
    LandHeroes(c1, c2);

    bool matchEnded = false;
    if (banana && state == GameState::Flying)
        matchEnded = UpdateBanana(dt, c1, c2);
    // A hit that ended the match keeps the last value (false, from Flying).
    if (!matchEnded)
        highlightViewBox = state == GameState::TurnStart;
    // Aiming aids belong to Aiming (a pause keeps them).
    if (state != GameState::Aiming && aimMarker.IsVisible())
        HideAimMarker();
    ClampEditorView();
    return true;
}

void CGameWorld::ReleaseBunch()
{
    throwing = false;
    // After a Reset mid-swing there is no bunch left to release.
    if (banana)
    {
        banana->SetVelocity(launchVelocity.x, launchVelocity.y, launchVelocity.z);
        state = GameState::Flying;
    }
}

void CGameWorld::LandHeroes(const BoundingCircle& c1, const BoundingCircle& c2)
{
    bool touched1 = false;
    bool touched2 = false;
    // From the last platform down: where a circle meets several, the lowest index decides.
    for (int i = platforms.Count() - 1; i >= 0; --i)
    {
        HZR_Primitive* platform = platforms.Get(i);
        if (platform == nullptr)
            continue;
        // A rectangle has the same box at every detail level.
        const HZR_BoundingVolume* volume = platform->GetBoundingVolume(0);
        if (volume == nullptr || volume->GetType() != HZR_VolumeType::Box)
            continue;
        const auto& box = static_cast<const HZR_BoundingBox&>(*volume);
        // The origin goes 2.5 below radius + top, so the circle sinks 1.0 into
        // the platform and a standing hero is caught again on every tick.
        if (c1.Intersects(box))
        {
            hero1->Land(c1.GetRadius() + box.max.y - 2.5f);
            touched1 = true;
        }
        if (c2.Intersects(box))
        {
            hero2->Land(c2.GetRadius() + box.max.y - 2.5f);
            touched2 = true;
        }
    }
    if (!touched1)
    {
        hero1->onGround = false;
        hero1->inAir = true;
    }
    if (!touched2)
    {
        hero2->onGround = false;
        hero2->inAir = true;
    }
}

bool CGameWorld::UpdateBanana(float dt, const BoundingCircle& c1, const BoundingCircle& c2)
{
    bool hit = false;
    banana->Fly(dt, Wind());
    Vec3 p = banana->circle->GetBounds().GetCenter();
    banana->PointToWorld(p);
    BoundingCircle cb = banana->circle->GetBounds();
    banana->CircleToWorld(cb);
    SetEditorViewBox(kCloseUpWidth, kCloseUpHeight, p.x, p.y);

    // Only the other hero can be hit: a bunch passes through its thrower.
    const BoundingCircle& target = playerOneTurn ? c2 : c1;
    CHero* opponent = playerOneTurn ? hero2.get() : hero1.get();
    if (target.Intersects(cb))
    {
        opponent->TakeDamage(*this, banana->bunchSize);
        PlayEffect(hitSample);
        hit = true;
    }
    else if (rock->GetBounds().Intersects(cb))
    {
        // The rock stops the sideways motion: the bunch drops straight down.
        const Vec3 v = banana->GetVelocity();
        banana->SetVelocity(0.0f, v.y, v.z);
    }

    if (!worldBox.ContainsPoint(p.x, p.y, p.z) || hit)
    {
        banana.reset();
        if (state == GameState::GameOver)
            return true;
        // A reply that missed, or a round that left one hero out, decides.
        if ((hero1->health <= 0 || hero2->health <= 0) && KnockOutDecides())
        {
            EndMatch();
            return true;
        }
        NextTurn();
    }
    return false;
}

void CGameWorld::ClampEditorView()
{
    const HZR_BoundingBox& e = editorViewBox;
    const HZR_BoundingBox& w = worldViewBox;
    const Vec3 c = e.GetCenter();
    float width = e.Width();
    float height = e.Height();
    if (w.Width() < width)
        width = w.Width();
    if (w.Height() < height)
        height = w.Height();

    // Shifts are measured on the rectangle before shrinking; one sticking out
    // on both sides is aligned with the minimum edge.
    float dx = 0.0f;
    if (w.min.x > e.min.x)
        dx = w.min.x - e.min.x;
    else if (w.max.x < e.max.x)
        dx = w.max.x - e.max.x;
    float dy = 0.0f;
    if (w.min.y > e.min.y)
        dy = w.min.y - e.min.y;
    else if (w.max.y < e.max.y)
        dy = w.max.y - e.max.y;
    SetEditorViewBox(width, height, c.x + dx, c.y + dy);
}
