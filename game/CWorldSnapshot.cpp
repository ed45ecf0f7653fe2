/*
 * Copies the changing fields of a world into plain values and back again. Take and Put mirror each
 * other field by field, so a field added to one has to be added to the other, or a restored world
 * plays on differently. Both need a world whose heroes and their right arms exist, since those are
 * updated in place, whereas the bunch is created anew.
 */
#include "CWorldSnapshot.h"

#include "CArm.h"
#include "CGameWorld.h"
#include "HZR_PrimitiveCircle.h"

#include <memory>

void CWorldSnapshot::Hero::Take(const CHero& hero)
{
    transform = hero.GetTransform();
    rightArm = hero.rightArm->GetTransform();
    velocity = hero.heroVelocity;
    bananas = hero.bananas;
    health = hero.health;
    inAir = hero.inAir;
    onGround = hero.onGround;
}

void CWorldSnapshot::Hero::Put(CHero& hero) const
{
    hero.SetTransform(transform);
    hero.rightArm->SetTransform(rightArm);
    hero.heroVelocity = velocity;
    hero.bananas = bananas;
    hero.health = health;
    hero.inAir = inAir;
    hero.onGround = onGround;
}

void CWorldSnapshot::Take(const CGameWorld& world)
{
    hero1.Take(*world.hero1);
    hero2.Take(*world.hero2);
    hasBanana = world.banana != nullptr;
    // Without a bunch the banana fields keep what an earlier Take left in them; hasBanana stops
    // Put from using them.
    if (hasBanana)
    {
        bananaStart = world.banana->circle->GetCenter();
        bananaTransform = world.banana->GetTransform();
        bananaVelocity = world.banana->GetVelocity();
        bunchSize = world.banana->bunchSize;
    }
    state = world.state;
    savedState = world.savedState;
    playerOneTurn = world.playerOneTurn;
    throwing = world.throwing;
    powerRising = world.powerRising;
    power = world.power;
    launchVelocity = world.launchVelocity;
    countdown = world.countdown;
    countdownShown = world.countdownShown;
}

void CWorldSnapshot::Put(CGameWorld& world) const
{
    hero1.Put(*world.hero1);
    hero2.Put(*world.hero2);
    // Dropped even when the snapshot has no bunch, so going back to a moment before a throw also
    // removes the one in flight.
    world.banana.reset();
    if (hasBanana)
    {
        // The constructor is given the circle's centre, not the current position; how far the
        // bunch has moved is in the transform set next.
        world.banana = std::make_unique<CBanana>(bananaStart.x, bananaStart.y, bananaStart.z);
        world.banana->SetTransform(bananaTransform);
        world.banana->SetVelocity(bananaVelocity.x, bananaVelocity.y, bananaVelocity.z);
        world.banana->bunchSize = bunchSize;
    }
    world.state = state;
    world.savedState = savedState;
    world.playerOneTurn = playerOneTurn;
    world.throwing = throwing;
    world.powerRising = powerRising;
    world.power = power;
    world.launchVelocity = launchVelocity;
    world.countdown = countdown;
    world.countdownShown = countdownShown;
    // Going from the last index down, a removal does not shift the entries still to be visited.
    for (int i = world.texts.Count() - 1; i >= 0; --i)
        world.texts.RemoveAt(i);
}
