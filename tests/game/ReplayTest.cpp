/*
 * Plays matches on a game driver with a recorder attached, turns the finished ones into files, and
 * checks that a verifier playing such a file on its own reaches the same states. From these
 * recordings come the broken, edited and old-format files: some by changing a decoded record and
 * encoding it again, others by patching bytes and mending the checksum last. Malformed files must
 * be refused by the decoder with a one-line reason; files that read well but do not play out as
 * they say must be refused by the verifier. Fixed seeds make the random tests repeat the same
 * play.
 */
#include "GameDriver.h"
#include "RandomPlay.h"

#include "BinaryWriter.h"
#include "CMatchRecorder.h"
#include "CReplayVerifier.h"
#include "ReplayCode.h"
#include "ReplayFile.h"
#include "StateHash.h"
#include "TestFolder.h"
#include "TickStreamReader.h"
#include "TickStreamWriter.h"
#include "WallClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Plays on a driver with a recorder attached; the finished matches are kept
// as replay files.
class Recording
{
public:
    // Both callbacks hold this, so a Recording must stay where it was built and not be copied or
    // moved. The recorder works from the driver's after-tick hook, which is why the histories tick
    // once more after a Reset.
    Recording()
    {
        recorder.SetFinished([this](const MatchRecord& r) { files.push_back(ReplayFile::Encode(r)); });
        game.SetAfterTick([this] { recorder.AfterTick(); });
    }
    // Members are destroyed in reverse order, the recorder before the game, so the recorder must
    // not stay hooked to a driver that outlives it.
    ~Recording() { game.SetAfterTick({}); }

    void PlayUntilGameOver()
    {
        // Twenty turns at most, so a match that finds no winner ends the loop and fails the
        // caller's checks instead of hanging the test.
        for (int turn = 0; turn < 20 && game.World().state != GameState::GameOver; ++turn)
            game.PlayHittingTurn(3);
    }
    // Starting and resetting are one call on the driver; the second name marks where a test means
    // the match to end.
    void Reset() { game.Start(); }

    // The order of these members counts: the recorder is built from the game's world and input, so
    // the game has to come first.
    GameDriver game;
    CMatchRecorder recorder{game.World(), game.Input(), WallClockSeconds};
    std::vector<Bytes> files;
};

// Read back and played again without the driver.
CReplayVerifier::Result Verify(const Bytes& file)
{
    MatchRecord record;
    std::string error;
    // A file that does not decode comes back with the decoder's message as its reason, so a test
    // prints it just as it prints a replay that differs.
    if (!ReplayFile::Decode(file.data(), file.size(), record, error))
        return {.reason = error};
    return CReplayVerifier::Run(record);
}

MatchEnd EndOf(const Bytes& file)
{
    MatchRecord record;
    std::string error;
    // EXPECT and not ASSERT, since a fatal check cannot stand in a function that returns a value.
    // After a failed decode the returned end means nothing.
    EXPECT_TRUE(ReplayFile::Decode(file.data(), file.size(), record, error)) << error;
    return record.end;
}

// One way to play around and during matches. The ends list how the kept matches must end, in the
// order they finished; an empty list says that nothing may be kept.
struct History
{
    const char* name;
    std::function<void(Recording&)> play;
    std::vector<MatchEnd> ends;
};

// Whatever happened before a Start, the match replays bit for bit.
const History kHistories[] = {
    {"a generated level with changing wind, to a winner",
     [](Recording& r)
     {
         r.game.World().Choose({LevelKind::Random, 1234567, WindKind::Changing});
         r.game.World().Reset();
         // This write sends no event through the input, so the replay can learn of it only from
         // the captured start.
         r.game.World().playerOneTurn = false;
         r.game.Tick();
         r.game.Start();
         r.PlayUntilGameOver();
     },
     {MatchEnd::GameOver}},
    {"fresh world to a winner",
     [](Recording& r)
     {
         r.game.Start();
         r.PlayUntilGameOver();
     },
     {MatchEnd::GameOver}},
    {"odd idle ticks and a pause in Idle, then Reset mid-swing",
     [](Recording& r)
     {
         // These ticks lie before the Start and are not part of the match, so whatever they change
         // in the idle world has to be carried by the captured start.
         for (int ms : {7, 33, 91, 1, 0, 1500})
             r.game.Tick(Keys{}, ms);
         r.game.Pause();
         r.game.Tick(Keys{}, 40);
         r.game.Start();
         r.game.Tick(Keys{}, 13);
         r.game.Pause();
         r.game.Tick(Keys{}, 40);
         // The second pause takes the first one back, so the match holds one paused tick of 40 ms
         // before play goes on.
         r.game.Pause();
         r.game.MoveAndLoad(2, 6.0f);
         r.game.AimAndRelease(0.0f, 30.0f);
         r.game.Tick(Keys{}, 25);
         r.Reset();
         r.game.Tick(Keys{}, 25);
     },
     {MatchEnd::Reset}},
    {"a second match after a won one, a key held across the Reset and a stall",
     [](Recording& r)
     {
         r.game.Start();
         r.PlayUntilGameOver();
         r.game.Tick({.left = true, .space = true}, 20);
         r.Reset();
         // Ticks of 17 to 46 ms with both keys still down after the Reset. The left key stays down
         // past the next Start as well, so that match's start state has to carry held keys.
         for (int i = 0; i < 30; ++i)
             r.game.Tick({.left = true, .space = true}, 17 + i);
         r.game.Start();
         r.game.Tick({.left = true}, 25);
         // Longer than the 1000 ms a file allows one tick, so the game and the recorder have to
         // agree on the same shortened length, or the replay drifts from the match.
         r.game.Tick(Keys{}, 2500);
         r.game.PlayMissingTurn();
         r.Reset();
         r.game.Tick();
     },
     {MatchEnd::GameOver, MatchEnd::Reset}},
    {"Enter at a turn's start, Enter midway through a move, Enter while aiming",
     [](Recording& r)
     {
         r.game.Start();
         r.game.TickWithEnter();
         r.game.PlayHittingTurn(3);
         r.game.Tick({.right = true});
         for (int i = 0; i < 30; ++i)
             r.game.Tick({.right = true});
         r.game.TickWithEnter();
         r.game.TickWithEnter();
         r.PlayUntilGameOver();
     },
     {MatchEnd::GameOver}},
    {"Start and Reset in one tick records nothing",
     [](Recording& r)
     {
         // Both events come before the same tick, so no tick passes while a match runs, and the
         // list of ends stays empty.
         r.game.Start();
         r.Reset();
         r.game.Tick();
     },
     {}},
    {"a Reset before the first throw keeps nothing",
     [](Recording& r)
     {
         r.game.Start();
         r.game.MoveAndLoad(2);
         r.Reset();
         r.game.Tick();
     },
     {}},
    {"quitting mid-match, with the quit question's pause after the last tick",
     [](Recording& r)
     {
         r.game.Start();
         r.game.PlayMissingTurn();
         r.game.MoveAndLoad(1);
         r.game.AimAndRelease(20.0f, 10.0f);
         // No tick follows this pause, so it belongs to no recorded tick, and the replay must
         // still agree with the match as kept.
         r.game.Pause();
         r.recorder.Quit();
         // The second call must add nothing: the list expects a single Quit.
         r.recorder.Quit();
     },
     {MatchEnd::Quit}},
};

TEST(Replay, RecordedMatchesReplayExactly)
{
    for (const History& history : kHistories)
    {
        SCOPED_TRACE(history.name);
        std::vector<Bytes> files;
        {
            // The recording lives only in this block. When the files are verified its game is
            // gone, so the replay has nothing but the bytes to work from.
            Recording r;
            history.play(r);
            files = r.files;
        }
        // Fatal, because the loop below uses the file's index to look into ends.
        ASSERT_EQ(files.size(), history.ends.size());
        for (std::size_t i = 0; i < files.size(); ++i)
        {
            EXPECT_EQ(EndOf(files[i]), history.ends[i]);
            EXPECT_LT(files[i].size(), 64u * 1024);
            const CReplayVerifier::Result result = Verify(files[i]);
            EXPECT_TRUE(result.matches) << result.reason;
        }
    }
}

// The choices travel in the start: a fresh world put in it plays the same level and wind.
TEST(Replay, TheStartCarriesTheLevelAndWind)
{
    // The negative number also shows that the sign survives the way through the file.
    const MatchChoices chosen{LevelKind::Random, -99, WindKind::Changing};
    Recording r;
    r.game.World().Choose(chosen);
    r.game.World().Reset();
    r.game.Tick();
    r.game.Start();
    r.game.PlayMissingTurn();
    r.Reset();
    r.game.Tick();
    ASSERT_EQ(r.files.size(), 1u);
    MatchRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(r.files[0].data(), r.files[0].size(), record, error)) << error;
    GameDriver fresh;
    ASSERT_TRUE(record.start.ApplyTo(fresh.World(), fresh.Input()));
    EXPECT_EQ(fresh.World().choices, chosen);
    // Equal choices alone would not show that the level was built from them, so the platforms are
    // counted as well.
    EXPECT_EQ(fresh.World().platforms.Count(), r.game.World().platforms.Count());
    EXPECT_TRUE(CReplayVerifier::Run(record).matches);
}

// A match kept mid-match (as Ctrl+S does) ends InProgress, goes through a
// file on disk and verifies against the world as it was at the save.
TEST(Replay, AMatchKeptMidMatchLoadsAndVerifies)
{
    Recording r;
    r.game.Start();
    r.game.PlayHittingTurn(2);
    r.game.MoveAndLoad(1, 4.0f);
    MatchRecord kept;
    ASSERT_TRUE(r.recorder.CurrentOrLast(kept));
    ASSERT_EQ(kept.end, MatchEnd::InProgress);
    const TestFolder folder("jaxo-kept-mid-match");
    const std::string path = (folder.Path() / "kept.jaxo-replay").string();
    std::string error;
    ASSERT_TRUE(ReplayFile::Save(path, kept, error)) << error;
    // The match goes on after the save; the file holds it as it was.
    r.game.PlayMissingTurn();

    MatchRecord loaded;
    ASSERT_TRUE(ReplayFile::Load(path, loaded, error)) << error;
    EXPECT_EQ(loaded.end, MatchEnd::InProgress);
    EXPECT_EQ(loaded.ticks, kept.ticks);
    EXPECT_EQ(loaded.finalHash, kept.finalHash);
    const CReplayVerifier::Result result = CReplayVerifier::Run(loaded);
    EXPECT_TRUE(result.matches) << result.reason;
    // Equal tick counts show that the verifier played up to the save and did not stop before it.
    EXPECT_EQ(result.ticks, kept.ticks);
}

// More events between two ticks than one tick's record holds: the ones past
// it are refused, not applied unrecorded, so the replay still verifies.
TEST(Replay, AnEventPastAFullTickRecordIsNeitherAppliedNorRecorded)
{
    Recording r;
    r.game.Start();
    // This tick uses up the Start event. Without it the Start would take a place in the next
    // tick's record, and the pauses would be refused one too early.
    r.game.Tick();
    // An odd number of pauses: the last one decides whether the match runs.
    for (int i = 0; i <= kMaxTickEvents; ++i)
        EXPECT_EQ(r.game.Input().ApplyEvent({CommandType::Pause}), i < kMaxTickEvents) << i;
    r.game.Tick();
    EXPECT_EQ(r.game.Input().LastTick().eventCount, kMaxTickEvents);
    // The accepted pauses are even in number and cancel out. Had the refused one been applied, the
    // world would be paused now and the recorded tick would not show why.
    EXPECT_NE(r.game.World().state, GameState::Paused);
    r.game.PlayMissingTurn();
    r.recorder.Quit();
    ASSERT_EQ(r.files.size(), 1u);
    const CReplayVerifier::Result result = Verify(r.files[0]);
    EXPECT_TRUE(result.matches) << result.reason;
}

// Random play (RandomPlay). JAXO_RANDOM_MATCHES asks for more matches than
// the default.
TEST(Replay, RandomMatchesReplayExactly)
{
    const char* asked = std::getenv("JAXO_RANDOM_MATCHES");
    // Text that is no number reads as 0; then no match is played and the last check, 0 greater
    // than 0, fails. With the default of 200, more than 20 matches must end in GameOver.
    const std::size_t wanted = asked ? std::strtoul(asked, nullptr, 10) : 200;
    RandomPlay play(20261215);
    std::vector<Bytes> files;
    {
        Recording r;
        // The tick limit keeps the loop finite should matches stop ending: 200 wanted matches
        // allow 4,000,000 ticks, and the size check after the block then fails.
        for (long tick = 0; r.files.size() < wanted && tick < 20000 * static_cast<long>(wanted); ++tick)
        {
            int ms = 0;
            // The length in ms is not passed on below, because Next also writes it into the
            // command.
            const TickCommand command = play.Next(r.game.World(), ms);
            r.game.Tick(command);
        }
        files = r.files;
    }
    ASSERT_EQ(files.size(), wanted);
    int mismatches = 0;
    int gameOvers = 0;
    for (const Bytes& file : files)
    {
        Bytes fromCode;
        std::string error;
        // Each file also goes through the text code and back, and must return byte for byte before
        // the file itself is verified.
        EXPECT_TRUE(ReplayCode::Decode(ReplayCode::Encode(file), fromCode, error)) << error;
        EXPECT_EQ(fromCode, file);
        const CReplayVerifier::Result result = Verify(file);
        // The match's number is the file's distance from the start of the vector, which works
        // because the loop variable is a reference into it.
        if (!result.matches)
            ADD_FAILURE() << "match " << &file - files.data() << ": " << result.reason;
        mismatches += result.matches ? 0 : 1;
        gameOvers += EndOf(file) == MatchEnd::GameOver ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
    // The random play must not only ever be reset.
    EXPECT_GT(gameOvers, static_cast<int>(wanted) / 10);
}

// One short match as a file, and as the record it was made from.
struct Sample
{
    // The throw is needed: a match reset before its first throw is not kept, and at(0) would then
    // raise an exception. The record is decoded from the file and not taken from the recorder, so
    // it holds what the file holds.
    Sample()
    {
        Recording r;
        r.game.Start();
        r.game.MoveAndLoad(1);
        r.game.AimAndRelease(10.0f, 10.0f);
        r.game.Tick();
        r.Reset();
        r.game.Tick();
        file = r.files.at(0);
        std::string error;
        EXPECT_TRUE(ReplayFile::Decode(file.data(), file.size(), record, error)) << error;
    }
    // The record with its ticks replaced by `ticks` idle ones of `ms` each.
    static MatchRecord Long(MatchRecord r, std::uint32_t ticks, std::int32_t ms)
    {
        TickStreamWriter writer;
        for (std::uint32_t i = 0; i < ticks; ++i)
            writer.Append(ms, TickCommand());
        r.stream = writer.Bytes();
        r.ticks = ticks;
        // The play time is made to agree with the ticks, so that another check has to refuse the
        // file. Widening to 64 bits keeps a negative length negative: 3 ticks of -25 ms give -75,
        // stored as 0. A million ticks of 1000 ms give 1,000,000,000 ms, the 277 hours named in
        // the table of bad files.
        r.playMilliseconds = std::max<std::int64_t>(0, std::int64_t{ms} * ticks);
        // The old hashes name ticks of the stream that was just replaced, so they cannot stay.
        r.turnHashes.clear();
        return r;
    }
    Bytes file;
    MatchRecord record;
};

// The record with its ticks passed through `change` (false drops one) and
// `extra` idle ticks after them; the tick count and play time follow.
MatchRecord Rewritten(MatchRecord r,
                      const std::function<bool(std::uint32_t, std::int32_t&, TickCommand&)>& change,
                      std::uint32_t extra = 0)
{
    // The limit is lifted so that ticks longer than a file allows can pass through as well. The
    // reader points into r.stream, so the new bytes may take its place only after the loop.
    TickStreamReader ticks(r.stream.data(), r.stream.size(), r.ticks,
                           std::numeric_limits<std::int32_t>::max());
    TickStreamWriter writer;
    std::int32_t ms = 0;
    TickCommand command;
    r.playMilliseconds = 0;
    // The tick number counts from 1 in the old stream, and a dropped tick still uses up its
    // number. If the change drops tick 2 of 3, it is still called with 1, 2 and 3, while the
    // writer ends up with two ticks.
    for (std::uint32_t tick = 1; ticks.Next(ms, command); ++tick)
    {
        if (!change(tick, ms, command))
            continue;
        writer.Append(ms, command);
        r.playMilliseconds += ms;
    }
    for (std::uint32_t i = 0; i < extra; ++i)
    {
        writer.Append(kTickMilliseconds, TickCommand());
        r.playMilliseconds += kTickMilliseconds;
    }
    // The turn hashes and the final hash stay as they were. If the change alters the play they no
    // longer fit, and a caller that needs them to fit has to set them itself.
    r.stream = writer.Bytes();
    r.ticks = writer.Ticks();
    return r;
}

// The last eight bytes are the checksum, lowest byte first, taken over everything before them. The
// file must hold at least eight bytes, or the subtraction wraps around. Call it after the last
// change to the bytes, as a later one makes the checksum stale again.
void Rechecksum(Bytes& file)
{
    StateHash hash;
    hash.Bytes(file.data(), file.size() - 8);
    for (int i = 0; i < 8; ++i)
        file[file.size() - 8 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(hash.value >> (8 * i));
}

// A row's make turns the shared sample into one broken file. Its error is a piece of the message
// the decoder must give, so the row fixes not only that the file is refused but which check
// refuses it.
struct BadFile
{
    const char* name;
    std::function<Bytes(const Sample&)> make;
    const char* error;
};

// Encode writes the changed values as they are and adds a fitting checksum, so the decoder's check
// of the field itself has to refuse the file.
Bytes WithRecord(const Sample& s, const std::function<void(MatchRecord&)>& change)
{
    MatchRecord r = s.record;
    change(r);
    return ReplayFile::Encode(r);
}

// The sample with the start state of a fresh world changed so.
Bytes WithStart(const Sample& s, const std::function<void(CGameWorld&)>& change)
{
    // Only the start is replaced; the ticks and hashes stay those of the sample. They need not fit
    // the new start, because the decoder has to refuse the file for its start state, before
    // anything is played.
    GameDriver fresh;
    change(fresh.World());
    MatchRecord r = s.record;
    r.start = MatchStart::Capture(fresh.World(), fresh.Input());
    return ReplayFile::Encode(r);
}

// A file is 8 bytes of magic, 2 of version, 4 of body length, the body, and 8 of checksum, with
// numbers lowest byte first. So a cut at 5 falls in the magic, one at 11 in the body's length, and
// the body starts at 14. Rows that patch bytes mend the checksum where it would otherwise refuse
// the file first.
const BadFile kBadFiles[] = {
    {"empty", [](const Sample&) { return Bytes(); }, "truncated"},
    {"a picture", [](const Sample&) { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}; },
     "not a Jaxo replay file"},
    {"cut in the magic", [](const Sample& s) { return Bytes(s.file.begin(), s.file.begin() + 5); },
     "truncated"},
    {"cut in the header", [](const Sample& s) { return Bytes(s.file.begin(), s.file.begin() + 11); },
     "truncated"},
    {"cut in the body", [](const Sample& s) { return Bytes(s.file.begin(), s.file.begin() + 100); },
     "truncated"},
    {"one byte short", [](const Sample& s) { return Bytes(s.file.begin(), s.file.end() - 1); }, "truncated"},
    {"a byte more",
     [](const Sample& s)
     {
         Bytes b = s.file;
         b.push_back(0);
         return b;
     },
     "bytes after the end"},
    {"one bit flipped",
     [](const Sample& s)
     {
         Bytes b = s.file;
         // The checksum stays as it was, since it is what has to notice the flipped bit.
         b[b.size() / 2] ^= 0x10;
         return b;
     },
     "checksum"},
    {"a newer format",
     [](const Sample& s)
     {
         Bytes b = s.file;
         // The checksum is not mended here, so the version has to be looked at before it. A file
         // from a newer game is then named as such and not called damaged.
         b[8] = ReplayFile::kVersion + 1;
         return b;
     },
     "newer Jaxo (replay format"},
    {"format 0",
     [](const Sample& s)
     {
         Bytes b = s.file;
         b[8] = 0;
         Rechecksum(b);
         return b;
     },
     "replay format 0"},
    {"a body longer than the file",
     [](const Sample& s)
     {
         Bytes b = s.file;
         // This is the highest byte of the body's length. The file now claims more than two
         // billion bytes and has to be refused by comparing that with the bytes at hand.
         b[13] = 0x7f;
         return b;
     },
     "truncated"},
    {"a byte more inside the body, its length and checksum mended",
     [](const Sample& s)
     {
         Bytes b = s.file;
         // The extra byte becomes the last of the body, just ahead of the checksum. With the
         // length field and the checksum made to fit, it shows only once the body's fields are
         // read and one byte is left over.
         b.insert(b.end() - 8, 0);
         // The body's length sits after the magic and the version.
         const std::uint32_t body = static_cast<std::uint32_t>(b.size() - 14 - 8);
         for (int i = 0; i < 4; ++i)
             b[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(body >> (8 * i));
         Rechecksum(b);
         return b;
     },
     "do not add up"},
    {"computer level",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.computerLevel = 16; }); },
     "computer level out of range"},
    {"game mode", [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.gameMode = 200; }); },
     "game mode out of range"},
    {"computer level past expert",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.computerLevel = 4; }); },
     "computer level out of range: 4, the game has 0 to 3"},
    {"a game mode past the network match",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.gameMode = 4; }); },
     "game mode out of range: 4, the game has 0 to 3"},
    {"a computer level in a match of two people",
     [](const Sample& s)
     {
         return WithRecord(s,
                           [](MatchRecord& r)
                           {
                               // Each of the two values is in range by itself; it is the pair that
                               // must be refused.
                               r.gameMode = 1;
                               r.computerLevel = 2;
                           });
     },
     "a computer level in a match of game mode 1"},
    {"match end",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.end = static_cast<MatchEnd>(9); }); },
     "match end out of range"},
    {"start time", [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.startTime = -5; }); },
     "start time out of range"},
    {"no ticks", [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.ticks = 0; }); },
     "tick count out of range"},
    {"more ticks than a replay may hold, all in the stream",
     [](const Sample& s)
     {
         return WithRecord(s,
                           [](MatchRecord& r)
                           {
                               // One run record: itself and ReplayFile::kMaxTicks more.
                               const std::uint32_t more = ReplayFile::kMaxTicks - 1;
                               r.stream = {TickStreamWriter::KindRun << TickStreamWriter::kKindShift};
                               // Writes the number seven bits a byte, lowest first, with the top
                               // bit set while more follow: 300 becomes 0xac 0x02. The loop has no
                               // condition of its own, so that a 0 would still give one byte.
                               for (std::uint32_t v = more;; v >>= 7)
                               {
                                   r.stream.push_back(
                                       static_cast<std::uint8_t>((v & 0x7f) | (v > 0x7f ? 0x80 : 0)));
                                   if (v <= 0x7f)
                                       break;
                               }
                               r.ticks = ReplayFile::kMaxTicks + 1;
                           });
     },
     "tick count out of range"},
    {"a play time that does not add up",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.playMilliseconds += 1; }); },
     "play time does not add up"},
    {"a negative play time",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.playMilliseconds = -1; }); },
     "play time out of range"},
    {"a million ticks of a second each",
     [](const Sample& s)
     { return WithRecord(s, [](MatchRecord& r) { r = Sample::Long(r, 1000000, 1000); }); },
     "too long (277 hours of play"},
    {"a tick longer than a second",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r = Sample::Long(r, 3, 1001); }); },
     "tick length out of range"},
    {"a negative tick",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r = Sample::Long(r, 3, -25); }); },
     "tick length out of range"},
    {"turn hashes out of order",
     [](const Sample& s) {
         // Both hashes are 0 because their values do not matter here; the ticks, 2 and then 1, are
         // what breaks the order.
         return WithRecord(s, [](MatchRecord& r) { r.turnHashes = {{2, 0}, {1, 0}}; });
     },
     "turn hashes out of order"},
    {"a turn hash past the last tick",
     [](const Sample& s) {
         return WithRecord(s, [](MatchRecord& r) { r.turnHashes = {{r.ticks + 1, 0}}; });
     },
     "turn hashes out of order"},
    {"more turn hashes than the body holds",
     [](const Sample& s)
     {
         // Emptying the list puts its count at a known place. The checksum (8), the seed (8), the
         // level (1) and the final hash (8) make 25 bytes, so the four bytes of the count begin 29
         // from the end. Setting the lowest to 0xff claims 255 hashes where there are none.
         Bytes b = WithRecord(s, [](MatchRecord& r) { r.turnHashes.clear(); });
         // The count sits just before the final hash, the computer's level
         // and seed, and the checksum.
         b[b.size() - 29] = 0xff;
         Rechecksum(b);
         return b;
     },
     "do not add up to its length"},
    {"more ticks than the stream holds",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.ticks += 1; }); }, "ends early"},
    {"fewer ticks than the stream holds",
     [](const Sample& s) { return WithRecord(s, [](MatchRecord& r) { r.ticks -= 1; }); },
     "after the last tick"},
    {"power", [](const Sample& s) { return WithStart(s, [](CGameWorld& w) { w.power = 50.0f; }); },
     "start state: field"},
    {"a state a match cannot start in",
     [](const Sample& s) { return WithStart(s, [](CGameWorld& w) { w.state = GameState::Flying; }); },
     "start state: state out of range"},
    {"a NaN velocity",
     [](const Sample& s)
     {
         // A NaN compares false with every number, so a check that only asks whether a value is
         // below the least or above the greatest would let it through.
         return WithStart(s, [](CGameWorld& w)
                          { w.hero2->heroVelocity.y = std::numeric_limits<float>::quiet_NaN(); });
     },
     "start state: field"},
    {"an effect channel past the last",
     [](const Sample& s) { return WithStart(s, [](CGameWorld& w) { w.channelCounter = kEffectChannels; }); },
     "out of range"},
    {"a bunch in play",
     [](const Sample& s)
     { return WithStart(s, [](CGameWorld& w) { w.banana = std::make_unique<CBanana>(0.0f, 0.0f, 0.0f); }); },
     "start state: a bunch in play"},
    {"texts no idle world shows",
     [](const Sample& s)
     {
         return WithStart(s, [](CGameWorld& w)
                          { w.AddText(L"- 1", Vec3(), 50, HZR_Color(), false, 1.0f, false); });
     },
     "start state: texts differ"},
    {"an unknown tick record",
     [](const Sample& s)
     {
         return WithRecord(s,
                           [](MatchRecord& r)
                           {
                               // One tick is declared so that the count itself is acceptable and
                               // the reader gets as far as this byte.
                               r.stream = {0xe0};
                               r.ticks = 1;
                           });
     },
     "unknown tick record"},
    {"nine events in a tick",
     [](const Sample& s)
     {
         return WithRecord(
             s,
             [](MatchRecord& r)
             {
                 // The third byte is the number of events. No event bytes follow, so the count has
                 // to be refused before the reader tries to fetch nine events.
                 r.stream = {TickStreamWriter::KindEvents << TickStreamWriter::kKindShift, 0, 9};
                 r.ticks = 1;
             });
     },
     "event count out of range"},
    {"an infinite aim point",
     [](const Sample& s)
     {
         return WithRecord(s,
                           [](MatchRecord& r)
                           {
                               // After the event's type come x and y as floats, lowest byte first.
                               // The bytes 00 00 80 7f are 0x7f800000, which is positive infinity,
                               // and y is 0.
                               r.stream = {TickStreamWriter::KindEvents << TickStreamWriter::kKindShift,
                                           0,
                                           1,
                                           static_cast<std::uint8_t>(CommandType::AimPress),
                                           0,
                                           0,
                                           0x80,
                                           0x7f,
                                           0,
                                           0,
                                           0,
                                           0};
                               r.ticks = 1;
                           });
     },
     "event point out of range"},
    {"a run past the tick count",
     [](const Sample& s)
     {
         return WithRecord(s,
                           [](MatchRecord& r)
                           {
                               // Four bytes of seven bits each, all set, give 268,435,455, far
                               // more than the 1000 ticks declared. The run has to be held against
                               // the declared count and not simply played out.
                               r.stream = {TickStreamWriter::KindRun << TickStreamWriter::kKindShift, 0xff,
                                           0xff, 0xff, 0x7f};
                               r.ticks = 1000;
                           });
     },
     "more ticks than declared"},
};

TEST(ReplayFile, BadFilesGiveOneLineReasons)
{
    // One sample serves the whole table. It is const, and each row builds its own bytes, so no row
    // can spoil the next.
    const Sample sample;
    for (const BadFile& bad : kBadFiles)
    {
        SCOPED_TRACE(bad.name);
        const Bytes file = bad.make(sample);
        MatchRecord record;
        std::string error;
        EXPECT_FALSE(ReplayFile::Decode(file.data(), file.size(), record, error));
        EXPECT_NE(error.find(bad.error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// A match saved by the first format, before Enter, still loads and plays
// to the same end.
TEST(ReplayFile, FormatOneFilesStillPlay)
{
    MatchRecord record;
    std::string error;
    ASSERT_TRUE(
        ReplayFile::Load(JAXO_SOURCE_DIR "/tests/game/data/format-1-match.jaxo-replay", record, error))
        << error;
    EXPECT_EQ(record.end, MatchEnd::GameOver);
    const CReplayVerifier::Result result = CReplayVerifier::Run(record);
    EXPECT_TRUE(result.matches) << result.reason;
}

// The computer that played a match is kept with it, so its choices can be
// made again; a match against a person says so.
TEST(ReplayFile, KeepsTheComputersLevelAndSeed)
{
    Recording r;
    for (const std::uint8_t level : {std::uint8_t{2}, kNoComputer})
    {
        // The computer is set before each Start, so the second match must not inherit the first
        // one's level or seed. The seed's two halves differ, so losing or swapping one of them
        // would show.
        r.recorder.SetComputer(level, level == kNoComputer ? 0 : 0x0123456789abcdefull);
        r.game.Start();
        r.game.MoveAndLoad(1);
        // A match reset before its first throw is not kept.
        r.game.AimAndRelease(10.0f, 10.0f);
        r.game.Tick();
        r.Reset();
        r.game.Tick();
    }
    ASSERT_EQ(r.files.size(), 2u);
    const struct
    {
        std::uint8_t level;
        std::uint64_t seed;
    } expected[] = {{2, 0x0123456789abcdefull}, {kNoComputer, 0}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        MatchRecord record;
        std::string error;
        ASSERT_TRUE(ReplayFile::Decode(r.files[i].data(), r.files[i].size(), record, error)) << error;
        EXPECT_EQ(record.computerLevel, expected[i].level) << i;
        EXPECT_EQ(record.computerSeed, expected[i].seed) << i;
    }
}

TEST(ReplayFile, SavedFileLoadsAndMissingOneSaysWhy)
{
    const Sample sample;
    const TestFolder folder("jaxo-replay-test");
    const std::string path = (folder.Path() / "saved.jaxo-replay").string();
    std::string error;
    ASSERT_TRUE(ReplayFile::Save(path, sample.record, error)) << error;
    MatchRecord loaded;
    ASSERT_TRUE(ReplayFile::Load(path, loaded, error)) << error;
    // Compared as encoded bytes, which covers each field the format stores without listing them
    // here.
    EXPECT_EQ(ReplayFile::Encode(loaded), sample.file);
    // With the file removed, the same path now gives the system's own message for a missing file,
    // which the error must pass on.
    std::remove(path.c_str());
    EXPECT_FALSE(ReplayFile::Load(path, loaded, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(ReplayFile::Save("/nonexistent-dir/x.jaxo-replay", sample.record, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// Random flips, truncations and appended bytes, with and without a mended
// checksum: never a crash or a hang, and what reads back plays.
TEST(ReplayFile, DamagedFilesNeverCrash)
{
    const Sample sample;
    std::mt19937 random(99);
    int read = 0;
    for (int i = 0; i < 3000; ++i)
    {
        Bytes b = sample.file;
        const int changes = 1 + static_cast<int>(random() % 3);
        // A cut can leave no bytes at all, and the next change would then divide by zero in its
        // remainder, so the loop stops at an empty file.
        for (int c = 0; c < changes && !b.empty(); ++c)
        {
            switch (random() % 4)
            {
            case 0:
                // The new size runs from 0 to one less than the old, so this case shortens the
                // file each time.
                b.resize(random() % b.size());
                break;
            case 1:
                b.push_back(static_cast<std::uint8_t>(random()));
                break;
            // Two of the four draws land here, so flipping a single bit is the most frequent
            // change.
            default:
                b[random() % b.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            }
        }
        // 22 bytes are the 14 of magic, version and length plus the 8 of the checksum. A mended
        // checksum lets the damage through to the checks behind it; without mending, the checksum
        // would stop nearly all of it.
        if (b.size() >= 22 && random() % 2 == 0)
            Rechecksum(b);
        MatchRecord record;
        std::string error;
        if (ReplayFile::Decode(b.data(), b.size(), record, error))
        {
            ++read;
            // The result is not looked at, since a damaged file may well play differently. What
            // counts is that the run comes back.
            CReplayVerifier::Run(record);
        }
        else
            EXPECT_FALSE(error.empty());
    }
    // How many files still read is only reported and not checked, because either answer is fine
    // for a given file.
    SUCCEED() << read << " damaged files still read";
}

// Header fields and tick lengths set to random values, the file otherwise
// well made (its checksum mended): refused with one line, or read with every
// value in range, and then it plays without a crash or a hang.
TEST(ReplayFile, MutatedFieldsAreRefusedOrInRange)
{
    const Sample sample;
    std::mt19937_64 random(2026);
    // The shift by 0 to 63 bits spreads the values over all sizes, where plain 64-bit draws would
    // nearly all be huge. The sign is kept, so a shift of 63 leaves 0 or -1.
    const auto any = [&random]
    {
        return static_cast<std::int64_t>(random()) >> (random() % 64);
    };
    int read = 0;
    for (int i = 0; i < 2000; ++i)
    {
        MatchRecord r = sample.record;
        // One field is changed in each round, so a refusal can be traced to it. The ranges include
        // good values too, and both outcomes are handled below.
        switch (random() % 7)
        {
        case 0:
            r.gameMode = static_cast<std::uint8_t>(random());
            break;
        case 1:
            // Gives 0 to 7, so the value may or may not be an end the format knows.
            r.end = static_cast<MatchEnd>(random() % 8);
            break;
        case 2:
            r.startTime = any();
            break;
        case 3:
            r.ticks = static_cast<std::uint32_t>(any());
            break;
        case 4:
            r.playMilliseconds = any();
            break;
        case 5:
            r.turnHashes.push_back({static_cast<std::uint32_t>(any()), random()});
            break;
        default:
            // Tick lengths of every size, the play time added up to match.
            r = Rewritten(r,
                          [&](std::uint32_t, std::int32_t& ms, TickCommand&)
                          {
                              // About one tick in four gets a new length, which may be negative or
                              // far over the limit. Rewritten adds up the play time to match, so
                              // the tick length is left as the thing to refuse.
                              if (random() % 4 == 0)
                                  ms = static_cast<std::int32_t>(any());
                              return true;
                          });
        }
        const Bytes file = ReplayFile::Encode(r);
        MatchRecord back;
        std::string error;
        if (!ReplayFile::Decode(file.data(), file.size(), back, error))
        {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos);
            continue;
        }
        ++read;
        EXPECT_LE(back.gameMode, ReplayFile::kMaxGameMode);
        EXPECT_GE(back.ticks, 1u);
        EXPECT_LE(back.ticks, ReplayFile::kMaxTicks);
        EXPECT_GE(back.startTime, 0);
        EXPECT_LE(back.playMilliseconds, ReplayFile::kMaxPlayMilliseconds);
        // Unlike in Rewritten, no wider limit is passed here, and each length the reader hands out
        // is checked against 0 and the greatest allowed.
        TickStreamReader ticks(back.stream.data(), back.stream.size(), back.ticks);
        std::int32_t ms = 0;
        TickCommand command;
        while (ticks.Next(ms, command))
        {
            EXPECT_GE(ms, 0);
            EXPECT_LE(ms, kMaxTickMilliseconds);
        }
        // Only records not much longer than the sample are played, which keeps 2000 rounds quick.
        if (back.ticks <= sample.record.ticks + 100)
            CReplayVerifier::Run(back);
    }
    SUCCEED() << read << " mutated files still read";
}

// A world's start state in the layout formats 1-4 wrote by hand.
void WriteOldStart(BinaryWriter& out, const CGameWorld& w, const CGameInput& input)
{
    // Nothing in this layout is labelled: a reader takes the fields by position. Their order and
    // widths must stay as they are, even when the world's own fields change, or the files made
    // here stop being old ones.
    const auto vector = [&](const Vec3& v)
    {
        out.Float(v.x);
        out.Float(v.y);
        out.Float(v.z);
    };
    // A std::function and not auto, because the lambda calls itself through its name. A node is
    // written before its children, and each child with all below it before the next one.
    const std::function<void(const HZR_SceneNode&)> nodes = [&](const HZR_SceneNode& node)
    {
        const HZR_Transform t = node.GetTransform();
        vector(t.GetTranslation());
        vector(t.GetScale());
        out.Float(t.GetRotationRadians());
        vector(t.GetPivot());
        vector(node.GetVelocity());
        for (int i = 0; i < node.GetChildCount(); ++i)
            nodes(*node.GetChild(i));
    };
    // Counts the node itself and everything below it: a node with two children that have none
    // gives 3.
    const std::function<int(const HZR_SceneNode&)> count = [&](const HZR_SceneNode& node)
    {
        int n = 1;
        for (int i = 0; i < node.GetChildCount(); ++i)
            n += count(*node.GetChild(i));
        return n;
    };
    for (const CHero* hero : {w.hero1.get(), w.hero2.get()})
    {
        // The count goes ahead of the nodes and is a single byte, so a tree of more than 255 nodes
        // would not fit this layout.
        out.U8(static_cast<std::uint32_t>(count(*hero)));
        nodes(*hero);
        vector(hero->heroVelocity);
        out.I32(hero->bananas);
        out.I32(hero->health);
        out.Bool(hero->inAir);
        out.Bool(hero->onGround);
    }
    out.U8(static_cast<std::uint32_t>(w.state));
    out.U8(static_cast<std::uint32_t>(w.savedState));
    out.Bool(w.playerOneTurn);
    out.Bool(w.throwing);
    out.Bool(w.highlightViewBox);
    out.Float(w.countdown);
    out.I32(w.countdownShown);
    out.Float(w.power);
    out.Bool(w.powerRising);
    vector(w.launchVelocity);
    out.I32(w.channelCounter);
    vector(w.editorViewBox.min);
    vector(w.editorViewBox.max);
    vector(w.aimMarker.GetCenter());
    out.Bool(w.aimMarker.IsVisible());
    // The power bar is a tree of nodes too and is written like the heroes: first the count, then
    // the nodes.
    out.U8(static_cast<std::uint32_t>(count(w.powerBar)));
    nodes(w.powerBar);
    out.Bool(w.powerBar.GetPrimitive()->IsVisible());
    // The keys held at the start belong to the input and not to the world, which is why both are
    // passed in. They come last.
    out.Bool(input.leftHeld);
    out.Bool(input.rightHeld);
    out.Bool(input.spaceHeld);
}

// Writes a record as format 1 had it: no play time, no turns' hashes; its
// start state a fresh world's.
Bytes EncodeFormat1(const MatchRecord& record)
{
    Bytes body;
    // The writer appends to the vector it was given, so writing through it and inserting into the
    // vector directly can be mixed, as long as the calls keep the order of the format.
    BinaryWriter b(body);
    b.U8(record.gameMode);
    b.U8(static_cast<std::uint32_t>(record.end));
    b.I64(record.startTime);
    b.U32(record.ticks);
    // The record's own start is not used. Only a match begun on a fresh world can therefore replay
    // from the result, which is why the tests calling this record their first match and press
    // Start straight away.
    GameDriver fresh;
    WriteOldStart(b, fresh.World(), fresh.Input());
    b.U32(static_cast<std::uint32_t>(record.stream.size()));
    body.insert(body.end(), record.stream.begin(), record.stream.end());
    b.U64(record.finalHash);
    Bytes file = {'J', 'A', 'X', 'O', 'R', 'E', 'P', 'L'};
    BinaryWriter f(file);
    f.U16(1);
    // The body is built before the header because its length has to stand in front of it.
    f.U32(static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    // Eight bytes to hold the place of the checksum; Rechecksum writes over them.
    f.U64(0);
    Rechecksum(file);
    return file;
}

// A file of format 5, whose start had no choices, still reads and verifies
// as the classic match it was.
TEST(ReplayFile, Format5FilesStillVerify)
{
    Recording r;
    r.game.Start();
    r.game.PlayHittingTurn(2);
    r.game.PlayMissingTurn();
    r.Reset();
    r.game.Tick();
    ASSERT_EQ(r.files.size(), 1u);
    Bytes old = r.files[0];
    // Magic, version and body length; mode, end, start time, ticks and play
    // time; then the start's length and its fields, the choices first.
    constexpr std::size_t kStartLength = 8 + 2 + 4 + 1 + 1 + 8 + 4 + 8;
    // The sum above gives 36, where the start's length stands; its fields begin at 40. The choices
    // take ten bytes there, 40 to 49, and a file of format 5 goes straight to what follows them.
    constexpr std::size_t kChoiceBytes = 1 + 4 + 1 + 4;
    const auto u32At = [&](std::size_t at)
    { return static_cast<std::uint32_t>(old[at] | old[at + 1] << 8 | old[at + 2] << 16 | old[at + 3] << 24); };
    const auto putU32 = [&](std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            old[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    old.erase(old.begin() + kStartLength + 4, old.begin() + kStartLength + 4 + kChoiceBytes);
    // Two lengths cover the removed bytes, the start's and the body's, and both shrink by ten.
    // Both stand before the cut, so their places have not moved.
    putU32(kStartLength, u32At(kStartLength) - kChoiceBytes);
    putU32(10, u32At(10) - kChoiceBytes);
    // Only the low byte of the version is written, which is enough for numbers below 256. The
    // checksum covers this byte as well, so it is mended afterwards.
    old[8] = 5;
    Rechecksum(old);

    MatchRecord back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(old.data(), old.size(), back, error)) << error;
    EXPECT_EQ(back.formatVersion, 5);
    const CReplayVerifier::Result result = CReplayVerifier::Run(back);
    EXPECT_TRUE(result.matches) << result.reason;
}

// A file of the first format still reads and verifies; its stalls kept at
// their measured length still play.
TEST(ReplayFile, Format1FilesStillVerify)
{
    Recording r;
    r.game.Start();
    r.game.Tick(Keys{}, 2500);
    r.game.PlayMissingTurn();
    r.game.PlayMissingTurn();
    r.Reset();
    r.game.Tick();
    ASSERT_EQ(r.files.size(), 1u);
    MatchRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(r.files[0].data(), r.files[0].size(), record, error)) << error;
    // One hash for each of the two missed turns. The old format stores none, so this is checked on
    // the new file before it is rewritten.
    EXPECT_EQ(record.turnHashes.size(), 2u);

    // Format 1 wrote the stall as measured.
    record = Rewritten(record,
                       [](std::uint32_t tick, std::int32_t& ms, TickCommand&)
                       {
                           // The stall is the first tick after the Start, so it is tick 1 of the
                           // match. Rewritten adds the 2500 ms to the play time too.
                           ms = tick == 1 ? 2500 : ms;
                           return true;
                       });
    const Bytes old = EncodeFormat1(record);
    MatchRecord back;
    ASSERT_TRUE(ReplayFile::Decode(old.data(), old.size(), back, error)) << error;
    EXPECT_EQ(back.formatVersion, 1);
    // Format 1 has no field for the play time, so the decoder has to get this value by adding up
    // the ticks.
    EXPECT_EQ(back.playMilliseconds, record.playMilliseconds);
    const CReplayVerifier::Result result = CReplayVerifier::Run(back);
    EXPECT_TRUE(result.matches) << result.reason;
}

// Format-1 files edited: the message names what differs first, and the old
// sine and cosine values are blamed only where a throw's flight can have
// made the difference, never for the mode or a missing Reset.
TEST(ReplayVerifier, EditedOldFilesNameWhatDiffersFirst)
{
    Recording r;
    r.game.Start();
    r.game.PlayMissingTurn();
    r.game.PlayMissingTurn();
    r.Reset();
    r.game.Tick();
    ASSERT_EQ(r.files.size(), 1u);
    MatchRecord played;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(r.files[0].data(), r.files[0].size(), played, error)) << error;
    ASSERT_EQ(played.end, MatchEnd::Reset);
    // The tick at which the first turn ended; the ticks after it belong to the second turn.
    const std::uint32_t secondTurn = played.turnHashes.at(0).tick;
    const std::uint32_t last = played.ticks;
    struct Edit
    {
        const char* name;
        std::function<void(MatchRecord&)> edit;
        const char* reason;
        bool blamesTrigonometry;
    };
    // The reason is the beginning of the expected message, and an empty one means the file must
    // verify. The last field says whether the message may blame the sine and cosine values.
    const Edit edits[] = {
        {"none", [](MatchRecord&) {}, "", false},
        {"the mode", [](MatchRecord& m) { m.gameMode = 1; }, "the file says game mode 1, but its first tick chose 0",
         false},
        {"the second turn walked elsewhere",
         [&](MatchRecord& m)
         {
             m = Rewritten(m,
                           [&](std::uint32_t tick, std::int32_t&, TickCommand& command)
                           {
                               // Holds the right key for 39 ticks: with the first turn ending at
                               // tick 100, these would be 101 to 139.
                               if (tick > secondTurn && tick < secondTurn + 40)
                                   command.keys = CommandKeyRight;
                               return true;
                           });
         },
         "final state differs", true},
        {"the Reset taken out of the last tick",
         [&](MatchRecord& m)
         {
             m = Rewritten(m,
                           [&](std::uint32_t tick, std::int32_t&, TickCommand& command)
                           {
                               // The tick stays and only its events go, so the tick count and the
                               // play time still add up and the missing Reset is the one
                               // difference.
                               if (tick == last)
                                   command.eventCount = 0;
                               return true;
                           });
         },
         "the file says the match was reset, but its last tick has no Reset", false},
    };
    for (const Edit& e : edits)
    {
        SCOPED_TRACE(e.name);
        // Each edit works on its own copy, so the edits do not pile up.
        MatchRecord m = played;
        e.edit(m);
        const Bytes old = EncodeFormat1(m);
        const CReplayVerifier::Result result = Verify(old);
        EXPECT_EQ(result.matches, e.reason[0] == 0) << result.reason;
        // Searching backwards from position 0 asks whether the message begins with the reason. For
        // the empty reason this holds for any text, and the check above is then the one that
        // counts.
        EXPECT_EQ(result.reason.rfind(e.reason, 0), 0u) << result.reason;
        EXPECT_EQ(result.reason.find("sine and cosine") != std::string::npos, e.blamesTrigonometry)
            << result.reason;
    }
}

// Each header field the play re-derives, edited (with every hash and the
// checksum made to fit): the verifier names what differs. A middle edited
// so that the end still matches fails at the turn it changed.
TEST(ReplayVerifier, EditedFilesFailNamingWhatDiffers)
{
    Recording r;
    r.game.Start();
    r.PlayUntilGameOver();
    ASSERT_EQ(r.files.size(), 1u);
    MatchRecord won;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(r.files[0].data(), r.files[0].size(), won, error)) << error;
    // The edits below erase and move the second turn's hash, so it has to exist, with another one
    // after it.
    ASSERT_GE(won.turnHashes.size(), 3u);
    // The unedited match must verify first, or a refusal below could come from something other
    // than the edit.
    ASSERT_TRUE(CReplayVerifier::Run(won).matches);

    // Keys held early in the second turn: it plays on differently.
    const MatchRecord edited =
        Rewritten(won,
                  [&](std::uint32_t tick, std::int32_t&, TickCommand& command)
                  {
                      // The limits are read from won, the untouched match, while its copy is being
                      // rewritten, so the window stays fixed at the 39 ticks after the first
                      // turn's end.
                      if (tick > won.turnHashes[0].tick && tick < won.turnHashes[0].tick + 40)
                          command.keys = CommandKeyRight;
                      return true;
                  });
    // Finds the final hash an edited record really plays to. Without turn hashes and marked as
    // format 1, the run has no turn to stop at and goes to the end. The record is taken by value,
    // so the caller's keeps its hashes and version.
    const auto finalOf = [](MatchRecord record)
    {
        record.turnHashes.clear();
        record.formatVersion = 1;
        return CReplayVerifier::Run(record).finalHash;
    };
    struct Edit
    {
        const char* name;
        std::function<void(MatchRecord&)> edit;
        const char* reason;
    };
    // Each reason is a piece of the message, found anywhere in it. In the first row the changed
    // keys lie in the second turn, so turn 2 must be named although the final hash has been made
    // to fit.
    const Edit edits[] = {
        {"the middle, the end made to match", [&](MatchRecord& m) { m = edited; }, "turn 2 "},
        {"the mode", [](MatchRecord& m) { m.gameMode = 1; }, "game mode 1, but its first tick chose 0"},
        {"the ending", [](MatchRecord& m) { m.end = MatchEnd::Quit; }, "it ended at its last tick"},
        {"a turn's end dropped", [](MatchRecord& m) { m.turnHashes.erase(m.turnHashes.begin() + 1); },
         "turn 2 ends at tick"},
        {"a turn's end moved", [](MatchRecord& m) { m.turnHashes[1].tick -= 1; }, "where the turn goes on"},
        {"the last tick cut off",
         [](MatchRecord& m)
         {
             const std::uint32_t last = m.ticks;
             // Drops just the last tick. The tick count and play time follow, so the file reads
             // well, but the match has no end where it says it has one.
             m = Rewritten(m, [&](std::uint32_t tick, std::int32_t&, TickCommand&) { return tick < last; });
         },
         "still under way after its last tick"},
        {"ticks added after the end",
         [](MatchRecord& m)
         {
             // Leaves the old ticks alone and adds five idle ones after the match is over.
             m = Rewritten(
                 m, [](std::uint32_t, std::int32_t&, TickCommand&) { return true; }, 5);
         },
         "but the file holds"},
    };
    for (const Edit& e : edits)
    {
        SCOPED_TRACE(e.name);
        MatchRecord m = won;
        e.edit(m);
        // Must come after the edit: the hash is worked out from the edited ticks. With it in place
        // the final state agrees, and the refusal has to come from the field or turn that was
        // edited.
        m.finalHash = finalOf(m);
        const Bytes file = ReplayFile::Encode(m);
        const CReplayVerifier::Result result = Verify(file);
        EXPECT_FALSE(result.matches);
        EXPECT_NE(result.reason.find(e.reason), std::string::npos) << result.reason;
    }
    // The final state alone, all format 1 has, does not tell the edited middle.
    MatchRecord asFormat1 = edited;
    // Leaves the record with no trace of where each turn ended, as a file of format 1 does.
    asFormat1.turnHashes.clear();
    asFormat1.formatVersion = 1;
    asFormat1.finalHash = finalOf(edited);
    EXPECT_EQ(CReplayVerifier::Run(asFormat1).finalHash, asFormat1.finalHash);
}

} // namespace
