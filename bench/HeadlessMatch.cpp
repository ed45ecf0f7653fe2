/*
 * Builds a world and its input, then on each tick lets the scripted player fill a fresh command
 * that the input applies.
 */
#include "HeadlessMatch.h"

#include "GameConstants.h"
#include "RecordingSoundSystem.h"

#include <memory>

HeadlessMatch::HeadlessMatch()
    : player({.towardsMiddle = true,
              .walkTicks = 30,
              .jumpAt = 10,
              .bunch = 3,
              .aim = CScriptedPlayer::Aim::Opponent,
              .minPower = 9.0f,
              .playsMatches = true})
{
    world = std::make_unique<CGameWorld>(std::make_unique<RecordingSoundSystem>());
    input = std::make_unique<CGameInput>(*world);
}

HeadlessMatch::~HeadlessMatch()
{
    // The input was built on *world, so it goes first.
    input.reset();
    world.reset();
}

void HeadlessMatch::Tick()
{
    TickCommand command;
    player.AddInput(*world, command);
    input->ApplyTick(command);
}
