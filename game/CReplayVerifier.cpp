/*
 * Plays a record through a fresh world, input and player until no tick is left, then hashes the
 * world. The graphics context comes first and is released last, and only if none existed before
 * the call. A start state that does not fit and a differing hash both come back as a reason in the
 * result, not as an exception.
 */
#include "CReplayVerifier.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CReplayPlayer.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "RecordingSoundSystem.h"
#include "StateHash.h"

#include <cstdio>
#include <memory>

CReplayVerifier::Result CReplayVerifier::Run(const MatchRecord& record)
{
    Result result;
    auto& graphics = HZRD3D_GraphicsSystem::GetInstance();
    // A device someone else made stays theirs.
    const bool ownDevice = graphics.GetDevice() == nullptr;
    const std::shared_ptr<HeadlessDevice> device = graphics.CreateHeadlessContext();
    if (!device)
    {
        result.reason = "no headless graphics device";
        return result;
    }
    device->SetRecording(false);
    {
        // The inner block destroys the world before the context is released below.
        CGameWorld world(std::make_unique<RecordingSoundSystem>());
        CGameInput input(world);
        CReplayPlayer player(world, input, record);
        // The lambda holds a reference to `player`, and it is installed before Begin so that
        // timers read the replay's time from the start.
        HZR_Timer::SetClockSource([&player] { return player.Clock(); });
        if (player.Begin())
        {
            while (player.Step())
            {
            }
            StateHash hash;
            hash.World(world);
            result.finalHash = hash.value;
            result.matches = hash.value == record.finalHash;
            result.ticks = player.Played();
            result.milliseconds = player.PlayedMilliseconds();
            if (!result.matches)
            {
                char text[96];
                std::snprintf(text, sizeof text, "final state differs (hash %016llx, recorded %016llx)",
                              static_cast<unsigned long long>(hash.value),
                              static_cast<unsigned long long>(record.finalHash));
                result.reason = text;
            }
        }
        else
            result.reason = "its start state does not fit this game's figures";
        // Cleared while `player` still exists; a clock source left in place would call into a
        // destroyed object.
        HZR_Timer::SetClockSource({});
    }
    if (ownDevice)
        graphics.ReleaseContext();
    return result;
}
