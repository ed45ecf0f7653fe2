#pragma once

#include "MatchStart.h"

#include <cstdint>
#include <vector>

// In MatchRecord::computerLevel: player 2 was a person.
inline constexpr std::uint8_t kNoComputer = 0xFF;

// How a recorded match ended.
enum class MatchEnd : std::uint8_t
{
    GameOver = 1,
    Reset = 2,
    // Saved on demand while still under way.
    InProgress = 3,
    // The player quit the game (or it was told to end) during the match.
    Quit = 4,
    // The game died during the match: kept from its journal, up to about its
    // last second.
    Interrupted = 5,
};

// The world's hash after the tick that ended a turn.
struct TurnHash
{
    // Ticks played when the turn ended.
    std::uint32_t tick = 0;
    std::uint64_t hash = 0;
};

// One match as played: what it inherited at its Start, then its ticks, each
// the exact milliseconds its world step measured and the whole input it was
// given (TickStreamWriter's encoding), the hash of the world (StateHash)
// after each turn and after the last tick.
struct MatchRecord
{
    // The mode chosen last before or during the match (0: two players).
    std::uint8_t gameMode = 0;
    MatchEnd end = MatchEnd::GameOver;
    // When the match started, seconds since 1970 (UTC).
    std::int64_t startTime = 0;
    MatchStart start;
    std::uint32_t ticks = 0;
    // The ticks' lengths added up.
    std::int64_t playMilliseconds = 0;
    std::vector<std::uint8_t> stream;
    // In the order played; none in files of format 1.
    std::vector<TurnHash> turnHashes;
    std::uint64_t finalHash = 0;
    // The computer player 2 was, so its match can be played again with the
    // same choices: its level and seed, or kNoComputer.
    std::uint8_t computerLevel = kNoComputer;
    std::uint64_t computerSeed = 0;
    // The replay format it was read from (written always in the newest).
    std::uint16_t formatVersion = 0;
};
