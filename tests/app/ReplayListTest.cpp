#include "DialogFixture.h"

#include "CReplayBrowser.h"
#include "CReplayListDialog.h"
#include "CReplayWindow.h"
#include "LevelCode.h"
#include "MessageBox.h"
#include "ReplayCode.h"
#include "ReplayFile.h"
#include "StateHash.h"
#include "TestFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// A real match of the first format, which ends with a winner.
Bytes Sample()
{
    std::ifstream in(JAXO_SOURCE_DIR "/tests/game/data/format-1-match.jaxo-replay", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The sample with another start time (the header's, after the magic,
// version, length, mode and end), its checksum made to fit.
Bytes StartedAt(std::int64_t seconds)
{
    Bytes file = Sample();
    for (int i = 0; i < 8; ++i)
        file[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seconds >> (8 * i));
    StateHash hash;
    hash.Bytes(file.data(), file.size() - 8);
    for (int i = 0; i < 8; ++i)
        file[file.size() - 8 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(hash.value >> (8 * i));
    return file;
}

class ReplayListTest : public DialogFixture
{
protected:
    void Write(const std::string& name, const Bytes& bytes)
    {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text)
    {
        Write(name, Bytes(text.begin(), text.end()));
    }

    // The row whose cell in that column holds the text; -1 for none.
    static int RowWith(const CReplayListDialog& list, int column, const QString& text)
    {
        for (int row = 0; row < list.Rows(); ++row)
        {
            if (list.Cell(row, column).contains(text))
                return row;
        }
        return -1;
    }

    static void Checked(const CReplayListDialog& list)
    {
        for (int i = 0; i < 1000 && list.Checking(); ++i)
            QCoreApplication::processEvents();
    }

    static std::uint64_t Hash(const CGameWorld& world)
    {
        StateHash hash;
        hash.World(world);
        return hash.value;
    }

    TestFolder run{"jaxo-replay-list-test"};
    fs::path folder = run.Path() / "replays";
};

// A folder as years of play and strangers leave it: two good matches (one
// kept), a damaged one, another program's file, one from a newer game, a
// pipe, and files of other names. The list shows each replay file newest
// first, says why the bad ones cannot be watched, and never blocks; one
// match is watched in the window, turn by turn, and leaving it puts the
// world back.
TEST_F(ReplayListTest, ListsAFolderWatchesOneAndJumpsTurns)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    Write("2026-11-30_10-00-00-aaaaaa.jaxo-replay", StartedAt(1'796'040'000));
    Write("2026-12-01_10-00-00-kept-bbbbbb.jaxo-replay", StartedAt(1'796'126'400));
    Bytes damaged = Sample();
    damaged[damaged.size() / 2] ^= 0x40;
    Write("damaged.jaxo-replay", damaged);
    Write("foreign.jaxo-replay", std::string("<html><body>a web page saved under the name</body></html>"));
    Bytes future = Sample();
    future[8] = 99;
    Write("future.jaxo-replay", future);
    ASSERT_EQ(::mkfifo((folder / "pipe.jaxo-replay").c_str(), 0600), 0);
    Write("notes.txt", std::string("not a replay"));
    Write(".2026-12-01.jaxo-replay.0123456789abcdef.tmp", Sample());

    CReplayBrowser browser(*dialog, *world, folder.string());
    ClickButton(IdReplays);
    // Watched from, the list closes and deletes itself on the next turn of the event loop.
    QPointer<CReplayListDialog> list = browser.List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Rows(), 6);
    Checked(*list);
    const int kept = RowWith(*list, CReplayListDialog::ColumnTime, "(kept)");
    const int automatic = RowWith(*list, CReplayListDialog::ColumnTime, "2026-11-30");
    ASSERT_GE(kept, 0);
    EXPECT_EQ(automatic, kept + 1);
    for (int row : {kept, automatic})
    {
        EXPECT_EQ(list->Cell(row, CReplayListDialog::ColumnMode), "Two players · Classic · Still wind");
        EXPECT_EQ(list->Cell(row, CReplayListDialog::ColumnPlayers), "Player 1 vs Player 2");
        EXPECT_TRUE(list->Cell(row, CReplayListDialog::ColumnResult).contains(" won, "))
            << list->Cell(row, CReplayListDialog::ColumnResult).toStdString();
        EXPECT_FALSE(list->Cell(row, CReplayListDialog::ColumnLength).isEmpty());
    }
    struct Bad
    {
        const char* file;
        const char* reason;
    };
    for (const Bad& bad : {Bad{"damaged", "corrupt"}, Bad{"foreign", "not a Jaxo replay file"},
                           Bad{"future", "made by a newer Jaxo"}, Bad{"pipe", "Cannot be watched"}})
    {
        SCOPED_TRACE(bad.file);
        const int row = RowWith(*list, CReplayListDialog::ColumnPlayers, QString::fromLatin1(bad.file));
        ASSERT_GE(row, 0);
        EXPECT_TRUE(list->Cell(row, CReplayListDialog::ColumnResult).startsWith("Cannot be watched: "));
        EXPECT_TRUE(list->Cell(row, CReplayListDialog::ColumnResult).contains(bad.reason))
            << list->Cell(row, CReplayListDialog::ColumnResult).toStdString();
        list->Select(row);
        list->Watch();
        list->CopyAsText();
        EXPECT_EQ(browser.Watching(), nullptr);
    }

    // Copy as text, and the code pasted back is the same match (kept once).
    list->Select(automatic);
    list->CopyAsText();
    const QString code = QApplication::clipboard()->text();
    Bytes fromCode;
    std::string error;
    ASSERT_TRUE(ReplayCode::Decode(code.toStdString(), fromCode, error)) << error;
    EXPECT_EQ(fromCode, StartedAt(1'796'040'000));
    QApplication::clipboard()->setText(code.left(code.size() - 7));
    list->Paste();
    EXPECT_TRUE(list->Message().contains("no replay: damaged")) << list->Message().toStdString();
    EXPECT_EQ(list->Rows(), 6);
    QApplication::clipboard()->setText(code);
    list->Paste();
    list->Paste();
    EXPECT_EQ(list->Rows(), 7);
    // Keep renames the automatic one (the pasted copy, kept, starts at the same time); Delete asks first.
    for (int row = 0; row < list->Rows(); ++row)
    {
        const QString time = list->Cell(row, CReplayListDialog::ColumnTime);
        if (time.contains("2026-11-30") && !time.contains("(kept)"))
            list->Select(row);
    }
    list->Keep();
    EXPECT_FALSE(fs::exists(folder / "2026-11-30_10-00-00-aaaaaa.jaxo-replay"));
    EXPECT_TRUE(fs::exists(folder / "2026-11-30_10-00-00-aaaaaa-kept.jaxo-replay"));
    SetQuestionHandler([](const std::wstring& text, const std::wstring&)
                       { return text.find(L"damaged.jaxo-replay") != std::wstring::npos; });
    list->Select(RowWith(*list, CReplayListDialog::ColumnPlayers, "damaged"));
    list->Delete();
    EXPECT_FALSE(fs::exists(folder / "damaged.jaxo-replay"));
    EXPECT_EQ(list->Rows(), 6);

    // Watched in the window.
    const std::uint64_t before = Hash(*world);
    list->Select(RowWith(*list, CReplayListDialog::ColumnTime, "2026-12-01"));
    list->Watch();
    CReplayWindow* watching = browser.Watching();
    ASSERT_NE(watching, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    EXPECT_EQ(Text(IdReplays), "Stop replay");
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Tick();
    EXPECT_TRUE(Status().startsWith("Replay 1x, turn 1,")) << Status().toStdString();
    PressKey(Qt::Key_Right);
    EXPECT_EQ(watching->Turn(), 2);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(watching->Turn(), 3);
    const std::uint64_t third = Hash(*world);
    EXPECT_TRUE(Status().contains("turn 3,")) << Status().toStdString();
    // Back at once to the turn before, then forward again to the same state.
    PressKey(Qt::Key_Left);
    EXPECT_EQ(watching->Turn(), 2);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(Hash(*world), third);
    for (int i = 0; i < 50 && !watching->Finished(); ++i)
        PressKey(Qt::Key_Right);
    ASSERT_TRUE(watching->Finished());
    EXPECT_TRUE(watching->Matches());
    // Escape leaves the replay, not the game.
    PressKey(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser.Watching(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Hash(*world), before);
    EXPECT_EQ(Text(IdReplays), "Replays");
    EXPECT_TRUE(dialog->GetControl(IdStartReset)->isEnabled());
    fs::remove_all(folder);
}

// The Mode names the level, with a generated level's code so it can be
// played again, and the wind: a file from before they could be chosen is
// Classic with still wind.
TEST_F(ReplayListTest, TheModeNamesTheLevelAndTheWind)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    Write("old.jaxo-replay", StartedAt(1'796'040'000));
    const MatchChoices chosen{LevelKind::Random, 1234567, WindKind::Changing};
    world->Choose(chosen);
    dialog->recorder.RetakeStart();
    ClickButton(IdStartReset);
    Tick(40);
    MatchRecord generated;
    ASSERT_TRUE(dialog->recorder.CurrentOrLast(generated));
    std::string error;
    ASSERT_TRUE(ReplayFile::Save((folder / "generated.jaxo-replay").string(), generated, error)) << error;

    CReplayBrowser browser(*dialog, *world, folder.string());
    ClickButton(IdReplays);
    QPointer<CReplayListDialog> list = browser.List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Rows(), 2);
    const QString random = "Two players · Random " + QString::fromStdString(LevelCodeOf(chosen.seed)) +
                           " · Changing wind";
    EXPECT_GE(RowWith(*list, CReplayListDialog::ColumnMode, random), 0) << list->Cell(0, CReplayListDialog::ColumnMode).toStdString();
    EXPECT_GE(RowWith(*list, CReplayListDialog::ColumnMode, "Two players · Classic · Still wind"), 0);
    list->close();
    fs::remove_all(folder);
}

} // namespace
