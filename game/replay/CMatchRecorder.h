#pragma once

#include "GameState.h"
#include "MatchRecord.h"
#include "MatchStart.h"
#include "TickStreamWriter.h"

#include <functional>
#include <utility>

class CGameInput;
class CGameWorld;

// Records every match played through one input, from the tick of its Start
// to the tick that ends it (GameOver, a Reset, or the player quitting), as
// the ticks' lengths and whole inputs: what the keyboard, the mouse and any
// command source gave, and the mode it was played in (a GameMode event in
// its first tick). A match reset before its first throw is not kept. Told
// after every tick; allocates nothing per tick.
class CMatchRecorder
{
public:
    // Where a match's start time comes from (seconds since 1970): the game
    // reads no clock, so the shell hands one in.
    using StartTimeSource = std::function<std::int64_t()>;

    CMatchRecorder(CGameWorld& world, CGameInput& input, StartTimeSource startTimes);

    // After each CGameInput::ApplyTick.
    void AfterTick();
    // The world was put in a state between ticks (the host's start, a new
    // level): a match starting next tick begins there. Ignored while recording.
    void RetakeStart();
    // Told of each match as it ends.
    void SetFinished(std::function<void(const MatchRecord&)> sink) { finished = std::move(sink); }
    // Told as a match is played, for its journal (MatchJournal): its header
    // as it begins, an entry about once a second of play, and its end (after
    // `finished`, when it is kept). Nothing else is allocated per tick.
    enum class JournalStep
    {
        Begin,
        Entry,
        End,
    };
    using JournalSink = std::function<void(JournalStep, std::vector<std::uint8_t>)>;
    void SetJournal(JournalSink sink) { journal = std::move(sink); }
    // Another source from the next match on (two machines playing one match
    // agree on its start); gives back the one it replaces.
    StartTimeSource SetStartTimeSource(StartTimeSource source)
    {
        return std::exchange(startTimeSource, std::move(source));
    }

    // The player quits (or the game was told to end): the match under way,
    // if any, ends as Quit.
    void Quit();
    // The computer playing player 2 in the matches started from now on
    // (level and seed), or kNoComputer for a person.
    void SetComputer(std::uint8_t level, std::uint64_t seed)
    {
        computerLevel = level;
        computerSeed = seed;
    }

    bool Recording() const { return recording; }
    // The match under way (its end InProgress, the hash of the world now), else
    // the last one that ended; false when there is neither.
    bool CurrentOrLast(MatchRecord& record) const;
    // Matches not recorded: started in the tick that reset the one before,
    // or longer than a replay file holds.
    int Skipped() const { return skipped; }
    // Matches reset before their first throw, so not kept.
    int Dropped() const { return dropped; }

private:
    void Begin();
    void Record(const TickCommand& tick, bool begins);
    MatchRecord Make(MatchEnd end) const;
    void Finish(MatchEnd end);
    void Journal(JournalStep step);

    CGameWorld& world;
    CGameInput& input;
    TickStreamWriter stream;
    MatchStart start;
    std::function<void(const MatchRecord&)> finished;
    JournalSink journal;
    // What the journal holds of the stream and the turns.
    std::size_t journaledBytes = 0;
    std::size_t journaledTurns = 0;
    std::uint32_t journaledTicks = 0;
    StartTimeSource startTimeSource;
    MatchRecord last;
    bool hasLast = false;
    bool recording = false;
    bool wasRunning = false;
    std::uint8_t gameMode = 0;
    std::uint8_t matchMode = 0;
    std::uint8_t computerLevel = kNoComputer;
    std::uint64_t computerSeed = 0;
    std::uint8_t matchComputerLevel = kNoComputer;
    std::uint64_t matchComputerSeed = 0;
    std::int64_t startTime = 0;
    std::int64_t playMilliseconds = 0;
    std::vector<TurnHash> turnHashes;
    // The world's hash after the last recorded tick.
    std::uint64_t lastHash = 0;
    bool playerOneTurn = true;
    bool thrown = false;
    int skipped = 0;
    int dropped = 0;
};
