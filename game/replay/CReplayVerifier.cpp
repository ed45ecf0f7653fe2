/*
 * Plays a record on a fresh, silent world and reports the first disagreement between file and
 * play. Run builds the world, input and player and hands them to Check, which steps through the
 * ticks and compares mode, turns and end as it goes. Run compares the final hash afterwards, when
 * the world holds the state after the last tick. Beside the reason, Check tracks whether a throw's
 * flight could explain all the differences, which decides if Run mentions an older format.
 */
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
    // Sixteen digits and the terminator fit in 20. Zero padding keeps hashes the same width: 255
    // gives 00000000000000ff.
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

// What the play found against the file.
struct Found
{
    // The first thing the file says that the play does not give, or empty.
    std::string first;
    // Whether every difference is one a throw's flight can make: a state, a
    // turn's or the match's end after a throw (what other sine and cosine
    // values would change), never the mode or an event the file lacks.
    bool flightOnly = true;
    // Whether a throw or a flight has been seen after some tick so far; once set it stays set.
    bool thrown = false;
};

// Plays every tick (so the final state is the whole record's).
Found Check(const MatchRecord& record, CGameWorld& world, CGameInput& input, CReplayPlayer& player)
{
    Found found;
    // Keeps the first reason only, but every call can clear flightOnly, and nothing sets it again.
    // A difference noted before the first throw clears it too, as no flight can have caused that
    // one.
    const auto note = [&found](const std::string& reason, bool ofFlight = true)
    {
        if (found.first.empty())
            found.first = reason;
        found.flightOnly = found.flightOnly && ofFlight && found.thrown;
    };
    // Formats before kTurnsVersion skip the comparisons with recorded turns; the mode, the end and
    // the final state are still checked.
    const bool turnsRecorded = record.formatVersion >= ReplayFile::kTurnsVersion;
    bool playerOneTurn = record.start.PlayerOneTurn();
    std::size_t nextTurn = 0;
    int turn = 1;
    while (player.Step())
    {
        const std::uint32_t tick = player.Played();
        // Updated before this tick's comparisons, so a difference in the very tick of a throw
        // already counts as coming after it.
        found.thrown = found.thrown || world.throwing || world.state == GameState::Flying;
        if (tick == 1)
        {
            // The mode chosen last in the first tick is the match's.
            const TickCommand& command = input.LastTick();
            // Walks backwards and stops at the first mode event it meets: with mode events at
            // indexes 0 and 2, the one at 2 is compared. Without any, the mode is not checked.
            for (int i = command.eventCount - 1; i >= 0; --i)
            {
                if (command.events[i].type != CommandType::GameMode)
                    continue;
                const std::uint8_t chosen = ReplayFile::ModeOf(command.events[i].x);
                if (chosen != record.gameMode)
                    note("the file says game mode " + std::to_string(record.gameMode) +
                             ", but its first tick chose " + std::to_string(chosen),
                         false);
                break;
            }
        }
        // The recorded ends are used up in order, so their ticks must rise. With ends at ticks 120
        // and 300, nextTurn stays 0 until tick 120 is matched, then waits at 1 for tick 300.
        const bool recordedEnd =
            turnsRecorded && nextTurn < record.turnHashes.size() && record.turnHashes[nextTurn].tick == tick;
        // A turn's end shows as a change of player between two ticks; the hash is compared only
        // where the file records an end at this same tick.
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
            // Used up even though the turn goes on; otherwise this entry would block all the later
            // ones from being compared.
            ++nextTurn;
        }
        // Being over is expected at the last tick only. With 500 ticks recorded, a match over at
        // tick 480 is noted, one over at tick 500 is not.
        const bool over = world.state == GameState::GameOver || !world.MatchRunning();
        if (over && tick < record.ticks)
            note("the match ends at " + At(tick) + ", but the file holds " + std::to_string(record.ticks) +
                 " ticks");
    }
    // An entry is left over when its tick lies beyond the ticks played, or when it does not come
    // after the entry before it.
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
        // Looks for the event in the last tick played rather than at the world, whose state alone
        // does not tell a reset from another end. A missing event is nothing a flight can cause,
        // hence the false.
        if (!HasEvent(input.LastTick(), CommandType::StartReset))
            note("the file says the match was reset, but its last tick has no Reset", false);
        break;
    case MatchEnd::InProgress:
    case MatchEnd::Quit:
    case MatchEnd::Interrupted:
        if (won || !world.MatchRunning())
            note("the file says the match was under way at its end, but it ended at its last tick");
        break;
    }
    return found;
}

} // namespace

CReplayVerifier::Result CReplayVerifier::Run(const MatchRecord& record)
{
    Result result;
    {
        // Declared in order of dependence: the input refers to the world and the player to both,
        // so they are destroyed in reverse.
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        CReplayPlayer player(world, input, record);
        if (player.Begin())
        {
            const Found found = Check(record, world, input, player);
            result.reason = found.first;
            StateHash hash;
            hash.World(world);
            result.finalHash = hash.value;
            result.ticks = player.Played();
            result.milliseconds = player.PlayedMilliseconds();
            result.healthOne = world.hero1->health;
            result.healthTwo = world.hero2->health;
            // Only when Check found nothing: an earlier difference tells more than the final state
            // that follows from it.
            if (result.reason.empty() && hash.value != record.finalHash)
                result.reason = "final state differs (hash " + Hex(hash.value) + ", recorded " +
                                Hex(record.finalHash) + ")";
            result.matches = result.reason.empty();
            // Old sine and cosine values change where a throw flies, and
            // nothing else: said only of what a flight can have changed.
            if (!result.matches && found.flightOnly && found.thrown && record.formatVersion != 0 &&
                record.formatVersion < ReplayFile::kFirstOwnTrigonometry)
                result.reason += "; recorded by an older version of the game (replay format " +
                                 std::to_string(record.formatVersion) +
                                 "), whose other sine and cosine values may explain it";
        }
        else
            result.reason = "its start state does not fit this game's figures";
    }
    return result;
}
