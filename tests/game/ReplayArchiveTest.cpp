#include "GameDriver.h"

#include "CMatchRecorder.h"
#include "CReplayArchive.h"
#include "CReplaySaver.h"
#include "CReplayVerifier.h"
#include "GameConstants.h"
#include "MatchJournal.h"
#include "ReplayFile.h"
#include "TestFolder.h"
#include "WallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace
{

class ReplayArchiveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = run.Path() / "replays";
        record.ticks = 1;
        record.stream = {0};
        record.playMilliseconds = kTickMilliseconds;
        GameDriver fresh;
        record.start = MatchStart::Capture(fresh.World(), fresh.Input());
    }
    void TearDown() override { fs::remove_all(folder); }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    TestFolder run{"jaxo-archive-test"};
    fs::path folder;
    MatchRecord record;
};

// The newest by the start time in each file: file times say nothing (they
// may be set ahead), a start time the clock has not reached counts as the
// oldest, and neither a file written in the last minute nor one saved by the
// same run is ever removed.
TEST_F(ReplayArchiveTest, KeepsTheNewestByStartTimeAndEveryKeptOne)
{
    CReplayArchive archive((folder / "deeper").string(), WallClockSeconds, 3);
    folder /= "deeper";
    std::string path;
    const std::int64_t now = std::time(nullptr);
    record.startTime = now - 100000;
    ASSERT_TRUE(archive.SaveKept(record, path)) << path;
    const std::string kept = fs::path(path).filename().string();
    std::vector<std::string> saved;
    for (std::int64_t startTime : {now - 5000, now - 4000, now - 3000, now - 2000, now + 10'000'000})
    {
        record.startTime = startTime;
        ASSERT_TRUE(archive.SaveAutomatic(record, path)) << path;
        saved.push_back(path);
    }
    // Two matches that started in the same second: two names.
    ASSERT_TRUE(archive.SaveAutomatic(record, path));
    EXPECT_NE(path, saved.back());
    saved.push_back(path);
    std::ofstream(folder / "notes.txt") << "mine";
    // Everything but the oldest written long ago, that one just now, the
    // others with file times far ahead.
    for (std::size_t i = 0; i < saved.size(); ++i)
    {
        const std::time_t at = i == 0 ? std::time(nullptr) : (i < 3 ? now - 3600 : now + 1'000'000);
        const utimbuf times{at, at};
        ::utime(saved[i].c_str(), &times);
    }
    // A later run: what the first saved is its to prune.
    CReplayArchive later(folder.string(), WallClockSeconds, 3);
    record.startTime = now;
    ASSERT_TRUE(later.SaveAutomatic(record, path));
    saved.push_back(path);

    // Kept: the file written just now, and the three newest by their start
    // times (now - 2000, now, now - 3000); gone: now - 4000 and the two
    // from the future.
    const std::set<std::string> names = Names();
    const auto has = [&](std::size_t i)
    {
        return names.count(fs::path(saved[i]).filename().string()) == 1;
    };
    EXPECT_TRUE(has(0));
    EXPECT_FALSE(has(1));
    EXPECT_TRUE(has(2));
    EXPECT_TRUE(has(3));
    EXPECT_FALSE(has(4));
    EXPECT_FALSE(has(5));
    EXPECT_TRUE(has(6));
    EXPECT_TRUE(names.count(kept));
    EXPECT_TRUE(names.count("notes.txt"));
    EXPECT_EQ(names.size(), 6u);
    MatchRecord loaded;
    std::string error;
    EXPECT_TRUE(ReplayFile::Load(path, loaded, error)) << error;
}

// A clock that ran five hours fast and was set back: the twenty matches it
// dated ahead do not crowd out the three played since, neither in that run
// (a minute later, as the game's clock sees it) nor in the next.
TEST_F(ReplayArchiveTest, MatchesSavedAfterAClockWasSetBackAreKept)
{
    const std::int64_t now = std::time(nullptr);
    std::int64_t clock = now;
    const auto fakeClock = [&clock] { return clock; };
    {
        CReplayArchive ahead(folder.string(), [now] { return now + 5 * 3600; });
        for (int i = 0; i < CReplayArchive::kKeptAutomatic; ++i)
        {
            std::string path;
            record.startTime = now + 5 * 3600 + i;
            ASSERT_TRUE(ahead.SaveKept(record, path)) << path;
            // Renamed as automatic saves, written an hour ago.
            fs::path automatic = path;
            std::string name = automatic.filename().string();
            name.erase(name.find("-kept"), 5);
            fs::rename(automatic, automatic.parent_path() / name);
            const utimbuf times{now - 3600, now - 3600};
            ::utime((automatic.parent_path() / name).c_str(), &times);
        }
    }
    std::set<std::string> played;
    for (int run = 0; run < 2; ++run)
    {
        CReplayArchive archive(folder.string(), fakeClock);
        for (int match = 0; match < (run == 0 ? 3 : 1); ++match)
        {
            std::string path;
            record.startTime = clock;
            clock += 120;
            ASSERT_TRUE(archive.SaveAutomatic(record, path)) << path;
            played.insert(fs::path(path).filename().string());
        }
    }
    const std::set<std::string> names = Names();
    for (const std::string& name : played)
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(names.size(), static_cast<std::size_t>(CReplayArchive::kKeptAutomatic));
}

// Two games sharing one folder, each finishing ten matches as fast as it
// can, saving as the game does: all twenty are kept, and all verify.
TEST_F(ReplayArchiveTest, TwoGamesAtOnceLoseNothing)
{
    constexpr int kGames = 2;
    constexpr int kMatches = 10;
    fs::create_directories(folder);
    std::vector<pid_t> children;
    for (int g = 0; g < kGames; ++g)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            int failures = 0;
            {
                GameDriver game;
                CMatchRecorder recorder(game.World(), game.Input(), WallClockSeconds);
                CReplaySaver saver{CReplayArchive(folder.string(), WallClockSeconds)};
                recorder.SetFinished(
                    [&](const MatchRecord& r) {
                        saver.SaveAutomatic(r, [&](bool saved, const std::string&, bool)
                                            { failures += !saved; });
                    });
                game.SetAfterTick([&] { recorder.AfterTick(); });
                for (int m = 0; m < kMatches; ++m)
                {
                    game.Start();
                    game.PlayMissingTurn();
                    game.Start();
                    game.Tick();
                }
                saver.Flush();
                game.SetAfterTick({});
                failures += recorder.Skipped() + recorder.Dropped();
            }
            ::_exit(failures);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::set<std::string> names = Names();
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kGames * kMatches));
    for (const std::string& name : names)
    {
        MatchRecord loaded;
        std::string error;
        ASSERT_TRUE(ReplayFile::Load((folder / name).string(), loaded, error)) << name << ": " << error;
        const CReplayVerifier::Result result = CReplayVerifier::Run(loaded);
        EXPECT_TRUE(result.matches) << name << ": " << result.reason;
    }
}

TEST_F(ReplayArchiveTest, AFolderThatCannotBeMadeSaysSo)
{
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "x";
    CReplayArchive archive((folder / "file" / "replays").string(), WallClockSeconds);
    std::string error;
    EXPECT_FALSE(archive.SaveAutomatic(record, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(CReplayArchive("", WallClockSeconds).SaveKept(record, error));
    EXPECT_NE(error.find("no folder"), std::string::npos) << error;
}

TEST(ReplayArchive, FolderFollowsTheDataHome)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "";
    struct Case
    {
        const char* dataHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/d", "/h", "/d/jaxo/replays"},
        {"", "/h", "/h/.local/share/jaxo/replays"},
        {"relative", "/h", "/h/.local/share/jaxo/replays"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        setenv("XDG_DATA_HOME", c.dataHome, 1);
        setenv("HOME", c.home, 1);
        EXPECT_EQ(CReplayArchive::DefaultFolder(), c.folder) << c.dataHome << " " << c.home;
    }
    setenv("HOME", home.c_str(), 1);
    if (data)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace

namespace
{
// A match played into a journal as the game keeps one, and the journal's bytes.
std::vector<std::uint8_t> JournalOfAMatch(GameDriver& game, int turns)
{
    std::vector<std::uint8_t> journal;
    CMatchRecorder recorder(game.World(), game.Input(), WallClockSeconds);
    recorder.SetJournal([&](CMatchRecorder::JournalStep step, std::vector<std::uint8_t> bytes)
                        {
                            if (step != CMatchRecorder::JournalStep::End)
                                journal.insert(journal.end(), bytes.begin(), bytes.end());
                        });
    game.SetAfterTick([&] { recorder.AfterTick(); });
    game.Start();
    for (int turn = 0; turn < turns; ++turn)
        game.PlayMissingTurn();
    game.SetAfterTick({});
    return journal;
}
} // namespace

// A journal cut off anywhere, as a game killed mid-write leaves it, gives
// the match up to its last whole entry, ended Interrupted, and that replay
// verifies; a cut inside the header gives nothing and no complaint, bytes
// that are no journal a one-line reason.
TEST(MatchJournal, ACutOffJournalVerifiesAsFarAsItGoes)
{
    GameDriver game;
    const std::vector<std::uint8_t> journal = JournalOfAMatch(game, 3);
    ASSERT_GT(journal.size(), 200u);
    std::uint32_t lastTicks = 0;
    int verified = 0;
    for (std::size_t cut = 0; cut <= journal.size(); cut += (cut < 300 ? 1 : 97))
    {
        SCOPED_TRACE(cut);
        MatchRecord record;
        std::string error;
        if (!MatchJournal::Decode(journal.data(), cut, record, error))
        {
            EXPECT_EQ(error, "");
            EXPECT_EQ(lastTicks, 0u);
            continue;
        }
        EXPECT_EQ(record.end, MatchEnd::Interrupted);
        EXPECT_GE(record.ticks, lastTicks);
        if (record.ticks == lastTicks)
            continue;
        lastTicks = record.ticks;
        const CReplayVerifier::Result result = CReplayVerifier::Run(record);
        EXPECT_TRUE(result.matches) << result.reason;
        ++verified;
    }
    EXPECT_GT(verified, 3);
    MatchRecord record;
    std::string error;
    const std::uint8_t foreign[] = {'J', 'A', 'X', 'O', 'R', 'E', 'P', 'L', 5, 0};
    EXPECT_FALSE(MatchJournal::Decode(foreign, sizeof foreign, record, error));
    EXPECT_EQ(error, "not a Jaxo match journal");
}

// A journal a live game holds is never taken by another; once its game is
// gone (closed without removing, as a killed one leaves it) it becomes a
// replay ended Interrupted, and the journal goes.
TEST_F(ReplayArchiveTest, AJournalIsTakenOnlyFromAGameThatDied)
{
    fs::create_directories(folder);
    GameDriver game;
    const std::vector<std::uint8_t> journal = JournalOfAMatch(game, 2);
    MatchRecord whole;
    std::string error;
    ASSERT_TRUE(MatchJournal::Decode(journal.data(), journal.size(), whole, error)) << error;
    const auto save = [&](const MatchRecord& r, std::string& pathOrError)
    {
        return CReplayArchive(folder.string(), WallClockSeconds).SaveAutomatic(r, pathOrError);
    };
    {
        MatchJournal::File live;
        ASSERT_TRUE(live.Open(folder.string(), journal, error)) << error;
        EXPECT_TRUE(MatchJournal::RecoverAll(folder.string(), save).empty());
        // Another process, as the second game is.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(MatchJournal::RecoverAll(folder.string(), save).empty() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        live.Close(false);
    }
    const std::vector<MatchJournal::Recovered> recovered = MatchJournal::RecoverAll(folder.string(), save);
    ASSERT_EQ(recovered.size(), 1u);
    ASSERT_TRUE(recovered[0].saved) << recovered[0].pathOrError;
    MatchRecord loaded;
    ASSERT_TRUE(ReplayFile::Load(recovered[0].pathOrError, loaded, error)) << error;
    EXPECT_EQ(loaded.end, MatchEnd::Interrupted);
    EXPECT_EQ(loaded.ticks, whole.ticks);
    EXPECT_TRUE(CReplayVerifier::Run(loaded).matches);
    EXPECT_EQ(Names(), std::set<std::string>{fs::path(recovered[0].pathOrError).filename().string()});
}
