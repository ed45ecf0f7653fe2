#include "HeadlessMatch.h"

#include "GameConstants.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "RecordingSoundSystem.h"

#include <memory>

namespace
{

std::int32_t now = 0;

} // namespace

HeadlessMatch::HeadlessMatch()
    : player({.towardsMiddle = true,
              .walkTicks = 30,
              .jumpAt = 10,
              .bunch = 3,
              .aim = CScriptedPlayer::Aim::Opponent,
              .minPower = 9.0f,
              .playsMatches = true})
{
    // The world reads the clock and converts points through the device: a
    // headless one that records nothing, unless the caller made another.
    now = 0;
    HZR_Timer::SetClockSource([] { return now; });
    if (const auto headless = HZRD3D_GraphicsSystem::GetInstance().CreateHeadlessContext())
    {
        headless->SetRecording(false);
    }
    world = std::make_unique<CGameWorld>(std::make_unique<RecordingSoundSystem>());
    input = std::make_unique<CGameInput>(*world);
}

HeadlessMatch::~HeadlessMatch()
{
    input.reset();
    world.reset();
    HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
    HZR_Timer::SetClockSource({});
}

void HeadlessMatch::Tick()
{
    TickCommand command;
    player.AddInput(*world, command);
    now += kTickMilliseconds;
    input->ApplyTick(command);
}
