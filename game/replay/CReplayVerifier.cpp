#include "CReplayVerifier.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CReplayPlayer.h"
#include "ReplayFile.h"
#include "SilentSoundSystem.h"
#include "StateHash.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{

std::string Hex(std::uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string At(std::uint32_t tick)
{
    return "tick " + std::to_string(tick);
}

bool HasEvent(const TickCommand& tick, CommandType type)
{
    for (int i = 0; i < tick.eventCount; ++i)
    {
        if (tick.events[i].type == type)
            return true;
    }
    return false;
}

// Plays every tick (so the final state is the whole record's); the first
// thing the file says that the play does not give, or empty.
std::string Check(const MatchRecord& record, CGameWorld& world, CGameInput& input, CReplayPlayer& player)
{
    std::string first;
    const auto note = [&first](const std::string& reason)
    {
        if (first.empty())
            first = reason;
    };
    const bool turnsRecorded = record.formatVersion >= ReplayFile::kTurnsVersion;
    bool playerOneTurn = record.start.PlayerOneTurn();
    std::size_t nextTurn = 0;
    int turn = 1;
    while (player.Step())
    {
        const std::uint32_t tick = player.Played();
        if (tick == 1)
        {
            // The mode chosen last in the first tick is the match's.
            const TickCommand& command = input.LastTick();
            for (int i = command.eventCount - 1; i >= 0; --i)
            {
                if (command.events[i].type != CommandType::GameMode)
                    continue;
                const std::uint8_t chosen = ReplayFile::ModeOf(command.events[i].x);
                if (chosen != record.gameMode)
                    note("the file says game mode " + std::to_string(record.gameMode) +
                         ", but its first tick chose " + std::to_string(chosen));
                break;
            }
        }
        const bool recordedEnd =
            turnsRecorded && nextTurn < record.turnHashes.size() && record.turnHashes[nextTurn].tick == tick;
        if (world.playerOneTurn != playerOneTurn)
        {
            playerOneTurn = world.playerOneTurn;
            if (turnsRecorded && !recordedEnd)
                note("turn " + std::to_string(turn) + " ends at " + At(tick) +
                     ", where the file records none");
            if (recordedEnd)
            {
                StateHash hash;
                hash.World(world);
                if (hash.value != record.turnHashes[nextTurn].hash)
                    note("the state differs from the recorded one at the end of turn " +
                         std::to_string(turn) + " (" + At(tick) + ")");
                ++nextTurn;
            }
            ++turn;
        }
        else if (recordedEnd)
        {
            note("the file records the end of turn " + std::to_string(turn) + " at " + At(tick) +
                 ", where the turn goes on");
            ++nextTurn;
        }
        const bool over = world.state == GameState::GameOver || !world.MatchRunning();
        if (over && tick < record.ticks)
            note("the match ends at " + At(tick) + ", but the file holds " + std::to_string(record.ticks) +
                 " ticks");
    }
    if (turnsRecorded && nextTurn < record.turnHashes.size())
        note("the file records the end of a turn at " + At(record.turnHashes[nextTurn].tick) +
             ", where none ends");
    const bool won = world.state == GameState::GameOver;
    switch (record.end)
    {
    case MatchEnd::GameOver:
        if (!won)
            note("the file says the match was won, but it is still under way after its last tick");
        break;
    case MatchEnd::Reset:
        if (!HasEvent(input.LastTick(), CommandType::StartReset))
            note("the file says the match was reset, but its last tick has no Reset");
        break;
    case MatchEnd::InProgress:
    case MatchEnd::Quit:
    case MatchEnd::Interrupted:
        if (won || !world.MatchRunning())
            note("the file says the match was under way at its end, but it ended at its last tick");
        break;
    }
    return first;
}

} // namespace

CReplayVerifier::Result CReplayVerifier::Run(const MatchRecord& record)
{
    Result result;
    {
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        CReplayPlayer player(world, input, record);
        if (player.Begin())
        {
            result.reason = Check(record, world, input, player);
            StateHash hash;
            hash.World(world);
            result.finalHash = hash.value;
            result.ticks = player.Played();
            result.milliseconds = player.PlayedMilliseconds();
            if (result.reason.empty() && hash.value != record.finalHash)
                result.reason = "final state differs (hash " + Hex(hash.value) + ", recorded " +
                                Hex(record.finalHash) + ")";
            result.matches = result.reason.empty();
            if (!result.matches && record.formatVersion != 0 &&
                record.formatVersion < ReplayFile::kFirstOwnTrigonometry)
                result.reason = "recorded by an older version of the game (replay format " +
                                std::to_string(record.formatVersion) +
                                "), which turned with other sine and cosine values";
        }
        else
            result.reason = "its start state does not fit this game's figures";
    }
    return result;
}
