#include "CReplayArchive.h"
#include "ReplayFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

class ReplayArchiveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::path(testing::TempDir()) / "jaxo-archive-test";
        fs::remove_all(folder);
        record.ticks = 1;
        record.stream = {0};
        for (MatchStart::Tree* figure :
             {&record.start.heroes[0].tree, &record.start.heroes[1].tree, &record.start.powerBar})
            figure->count = 1;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    MatchRecord record;
};

TEST_F(ReplayArchiveTest, KeepsTheNewestAutomaticSavesAndEveryKeptOne)
{
    CReplayArchive archive((folder / "deeper").string(), 3);
    folder /= "deeper";
    std::string path;
    record.startTime = 1'700'000'000;
    ASSERT_TRUE(archive.SaveKept(record, path)) << path;
    const std::string kept = fs::path(path).filename().string();
    for (int i = 0; i < 5; ++i)
    {
        record.startTime = 1'700'000'000 + 60 * i;
        ASSERT_TRUE(archive.SaveAutomatic(record, path)) << path;
    }
    std::ofstream(folder / "notes.txt") << "mine";
    // Two matches that started in the same second.
    ASSERT_TRUE(archive.SaveAutomatic(record, path));
    EXPECT_NE(path.find("-2.jaxo-replay"), std::string::npos) << path;

    const std::set<std::string> names = Names();
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(names.count(kept));
    EXPECT_TRUE(names.count("notes.txt"));
    MatchRecord loaded;
    std::string error;
    EXPECT_TRUE(ReplayFile::Load(path, loaded, error)) << error;
}

TEST_F(ReplayArchiveTest, AFolderThatCannotBeMadeSaysSo)
{
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "x";
    CReplayArchive archive((folder / "file" / "replays").string());
    std::string error;
    EXPECT_FALSE(archive.SaveAutomatic(record, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(CReplayArchive("").SaveKept(record, error));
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
