/*
 * Plays one match on behalf of a session: a tick command goes through the input, the recorder is
 * told afterwards, and the world's state can be hashed, saved or loaded as a start. The world,
 * input and recorder are held by reference and must outlive this object.
 */
#include "LockstepWorld.h"

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "CMatchRecorder.h"
#include "CommandSource.h"
#include "MatchStart.h"
#include "StateHash.h"

LockstepWorld::LockstepWorld(CGameWorld& world, CGameInput& input, CMatchRecorder& recorder)
    : world(world), input(input), recorder(recorder)
{
}

LockstepWorld::~LockstepWorld()
{
    // An empty source ends a loan still running; otherwise the recorder would keep the lent
    // function after this object is gone.
    UseStartTimes({});
}

int LockstepWorld::PlayerToMove() const
{
    return world.PlayerToMove();
}

bool LockstepWorld::MatchOver() const
{
    return world.state == GameState::GameOver;
}

void LockstepWorld::AddLocalInput(CommandSource& local, TickCommand& command)
{
    local.AddInput(world, command);
}

TickCommand LockstepWorld::Advance(const TickCommand& command)
{
    input.ApplyTick(command);
    recorder.AfterTick();
    // The caller gets the tick as the input reports it, not the command passed in.
    return input.LastTick();
}

std::uint64_t LockstepWorld::Hash() const
{
    StateHash hash;
    hash.World(world);
    return hash.value;
}

std::vector<std::uint8_t> LockstepWorld::SaveStart()
{
    // A window that has not ticked yet still looks at the level's middle;
    // an idle tick would have turned the close-up to player 1.
    if (world.state == GameState::Idle)
        world.CloseUpOnActiveHero();
    const MatchStart start = MatchStart::Capture(world, input);
    recorder.RetakeStart();
    std::vector<std::uint8_t> bytes;
    BinaryWriter out(bytes);
    start.Write(out);
    return bytes;
}

bool LockstepWorld::LoadStart(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    BinaryReader in(bytes.data(), bytes.size());
    MatchStart start;
    // The order matters: a start that fails to read or leaves bytes over is refused before ApplyTo
    // runs.
    if (!start.Read(in, error) || !in.AtEnd() || !start.ApplyTo(world, input))
        return false;
    // The host's level and wind with it: the replay starts where the host's does.
    recorder.RetakeStart();
    return true;
}

void LockstepWorld::UseStartTimes(std::function<std::int64_t()> source)
{
    if (!source)
    {
        if (lent)
            recorder.SetStartTimeSource(std::move(ownStartTimes));
        lent = false;
        return;
    }
    std::function<std::int64_t()> before = recorder.SetStartTimeSource(std::move(source));
    // Only the first loan saves what the recorder had. On a second loan in a row, before is the
    // first lent function, and saving it would lose the recorder's own.
    if (!lent)
        ownStartTimes = std::move(before);
    lent = true;
}
