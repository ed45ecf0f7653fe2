/*
 * Runs a world and its input for tests and plays turns on them. Ticks of all kinds end in the Tick
 * that takes a command, which advances the clock, applies the command and calls the hook; Start,
 * Pause and aiming apply events directly, without any of that. Whole turns come from the scripted
 * player, which is given a plan and then asked for input before each tick.
 */
#include "GameDriver.h"

#include "RecordingSoundSystem.h"

#include <cstdio>

GameDriver::GameDriver()
{
    auto recording = std::make_unique<RecordingSoundSystem>();
    // The plain pointer is taken before ownership moves into the world, and is usable only as long
    // as the world keeps the recorder.
    sound = recording.get();
    world = std::make_unique<CGameWorld>(std::move(recording));
    world->statusOut = [this](const std::wstring& text, StatusKind)
    {
        status.push_back(text);
    };
    input = std::make_unique<CGameInput>(*world);
}

GameDriver::~GameDriver()
{
    // The input was built on the world, so it goes first. Destroying the world here, before the
    // members, keeps the status list alive for any text sent while it goes.
    input.reset();
    world.reset();
}

namespace
{
std::uint8_t KeyBits(const Keys& keys)
{
    return static_cast<std::uint8_t>((keys.left ? CommandKeyLeft : 0) | (keys.right ? CommandKeyRight : 0) |
                                     (keys.up ? CommandKeyUp : 0) | (keys.down ? CommandKeyDown : 0) |
                                     (keys.space ? CommandKeySpace : 0));
}
} // namespace

void GameDriver::Tick(const Keys& keys, int ms)
{
    TickCommand command;
    command.keys = KeyBits(keys);
    command.milliseconds = ms;
    Tick(command);
}

void GameDriver::Tick(const TickCommand& command)
{
    // Advanced before the command is applied, so the hook sees the time at the end of the tick.
    now += command.milliseconds;
    input->ApplyTick(command);
    if (afterTick)
        afterTick();
}

void GameDriver::TickWithEnter(const Keys& keys)
{
    TickCommand command;
    command.keys = KeyBits(keys);
    command.Add({CommandType::SkipMove});
    Tick(command);
}

bool GameDriver::TickUntil(GameState state, int maxTicks)
{
    // The state is tested before each tick, so a world already in it is not ticked at all.
    for (int i = 0; i < maxTicks && world->state != state; ++i)
        Tick();
    return world->state == state;
}

void GameDriver::Start()
{
    input->ApplyEvent({CommandType::StartReset});
}

void GameDriver::Pause()
{
    input->ApplyEvent({CommandType::Pause});
}

void GameDriver::AimAndRelease(float x, float y)
{
    input->ApplyEvent({CommandType::AimPress, x, y});
    input->ApplyEvent({CommandType::AimRelease, x, y});
}

void GameDriver::MoveAndLoad(int bunch, float minPower)
{
    // With Aim::None the player moves and loads but leaves the throw to the caller.
    player.SetPlan({.bunch = bunch, .aim = CScriptedPlayer::Aim::None, .minPower = minPower});
    for (int i = 0; i < 2000 && !player.ReadyToAim(*world); ++i)
    {
        TickCommand command;
        player.AddInput(*world, command);
        Tick(command);
    }
}

void GameDriver::PlayPlannedTurn(const CScriptedPlayer::Plan& plan)
{
    player.SetPlan(plan);
    const int throws = player.Throws();
    // A missing bunch alone would end the loop at once, since none is loaded yet; the throw count
    // has to rise as well.
    for (int i = 0; i < 4000 && !(player.Throws() > throws && !world->banana); ++i)
    {
        TickCommand command;
        player.AddInput(*world, command);
        Tick(command);
    }
}

void GameDriver::PlayTurn(float aimX, float aimY, int bunch, float minPower)
{
    MoveAndLoad(bunch, minPower);
    AimAndRelease(aimX, aimY);
    FlyOut();
}

void GameDriver::PlayHittingTurn(int bunch)
{
    // A lob over the rock needs at least about 70 units per second.
    PlayPlannedTurn({.bunch = bunch, .aim = CScriptedPlayer::Aim::Opponent, .minPower = 9.0f});
}

void GameDriver::PlayMissingTurn()
{
    PlayPlannedTurn({.aim = CScriptedPlayer::Aim::Away});
}

void GameDriver::FlyOut(int maxTicks)
{
    for (int i = 0; i < maxTicks && world->banana; ++i)
        Tick();
}

std::vector<std::wstring> GameDriver::Texts() const
{
    std::vector<std::wstring> result;
    for (int i = 0; i < world->texts.Count(); ++i)
        result.emplace_back(world->texts.Get(i)->text);
    return result;
}

const CGameText* GameDriver::FindText(const std::wstring& text) const
{
    // Searched from the newest back, so of two equal texts the later one is found.
    for (int i = world->texts.Count() - 1; i >= 0; --i)
    {
        if (text == world->texts.Get(i)->text)
            return world->texts.Get(i);
    }
    return nullptr;
}

std::vector<int> GameDriver::EffectChannels() const
{
    std::vector<int> channels;
    for (const std::string& call : sound->Calls())
    {
        int channel = 0;
        // Gives 1 only if the name matches and a number follows: "PlaySample 3" adds 3, other
        // calls are passed over.
        if (std::sscanf(call.c_str(), "PlaySample %d", &channel) == 1)
            channels.push_back(channel);
    }
    return channels;
}
