/*
 * Plays matches in the real dialog with simulated keys, mouse and clicks, and checks that what
 * CReplayKeeper saves can be verified and watched again. PlayAMatch supplies a match ended by
 * Reset, Saved completes the keeper's pending work before LastSave or the status is read, and
 * VerifyWithProgram runs the built program on the file. One test also plays the file back in the
 * same dialog through CReplayWindow, on a clock it moves by hand. The others cover a folder that
 * cannot be created, quitting, and a reset before the first throw.
 */
#include "DialogFixture.h"

#include "CReplayKeeper.h"
#include "CReplayWindow.h"
#include "MessageBox.h"
#include "ReplayFile.h"
#include "StateHash.h"
#include "TestFolder.h"
#include "WallClock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <utility>

namespace
{

class ReplayWindowTest : public DialogFixture
{
protected:
    // Player 1 walks, jumps, loads two bananas and throws with the mouse;
    // player 2 walks; then Reset.
    void PlayAMatch()
    {
        ClickButton(IdStartReset);
        Tick(3);
        PressKey(Qt::Key_Right);
        Tick(12);
        PressKey(Qt::Key_Up);
        Tick();
        ReleaseKey(Qt::Key_Up);
        ReleaseKey(Qt::Key_Right);
        ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Aiming; }, 400));
        // Quitting asked and declined: the ticks paused behind the question
        // replay too. The Reset at the end is confirmed.
        SetQuestionHandler(
            [this](const std::wstring& text, const std::wstring&)
            {
                Tick(4);
                // Only the Reset question gets a yes, so the close below leaves the dialog open
                // and the match running.
                return text.find(L"Reset") != std::wstring::npos;
            });
        dialog->close();
        for (int i = 0; i < 2; ++i)
        {
            PressKey(Qt::Key_Space);
            Tick();
            ReleaseKey(Qt::Key_Space);
            Tick();
        }
        HZRMFC_UIWindow& view = dialog->editorHandler.viewWindow;
        const Vec3 hand = world->hero1->GetHandWorldPosition();
        QTest::mousePress(&view, Qt::LeftButton, {},
                          PixelOf(dialog->editorHandler, hand.x + 4.0f, hand.y + 3.0f));
        Tick();
        QTest::mouseMove(&view, PixelOf(dialog->editorHandler, hand.x + 6.0f, hand.y + 5.0f));
        // Press, move and release each have their own point, so the release carries a position
        // that no move has reported.
        QTest::mouseRelease(&view, Qt::LeftButton, {},
                            PixelOf(dialog->editorHandler, hand.x + 6.0f, hand.y + 6.0f));
        ASSERT_TRUE(TickUntil([this] { return world->state == GameState::TurnStart; }, 600));
        PressKey(Qt::Key_Left);
        Tick(8);
        ReleaseKey(Qt::Key_Left);
        Tick(20);
        ClickButton(IdStartReset);
        Tick(2);
    }

    // The saves asked for so far done, and what they tell shown.
    static void Saved(CReplayKeeper& keeper)
    {
        keeper.Flush();
        QCoreApplication::processEvents();
    }

    // The real program's --verify, without a display: its exit code and output.
    static std::pair<int, std::string> VerifyWithProgram(const std::string& file)
    {
        QProcess verify;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        verify.setProcessEnvironment(environment);
        verify.start(QStringLiteral(JAXO_BINARY), {QStringLiteral("--verify"), QString::fromStdString(file)});
        // A program that does not start or runs past 60 seconds gives -1, so the callers' check
        // for 0 fails.
        if (!verify.waitForFinished(60000))
            return {-1, "did not finish"};
        return {verify.exitCode(),
                (verify.readAllStandardOutput() + verify.readAllStandardError()).toStdString()};
    }

    // Declared before folder, whose initialiser reads run.Path(): members are initialised in this
    // order.
    TestFolder run{"jaxo-replay-window-test"};
    std::filesystem::path folder = run.Path() / "replays";
};

TEST_F(ReplayWindowTest, AMatchPlayedInTheDialogVerifiesHeadlessAndReplaysInTheWindow)
{
    std::filesystem::remove_all(folder);
    std::string saved;
    {
        // The block ends the keeper before the file is played back in the same dialog.
        CReplayKeeper keeper(*dialog, CReplayArchive(folder.string(), WallClockSeconds));
        PlayAMatch();
        // Saved by itself when the Reset ended it.
        Saved(keeper);
        ASSERT_TRUE(std::filesystem::exists(keeper.LastSave())) << keeper.LastSave();
        // Taken before the save on demand, so the file checked below is the one written when the
        // Reset ended the match.
        saved = keeper.LastSave();
        // And on demand, saying where.
        QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
        Saved(keeper);
        EXPECT_TRUE(Status().startsWith("Replay saved to " + QString::fromStdString(folder.string())))
            << Status().toStdString();
    }
    EXPECT_LT(std::filesystem::file_size(saved), 64u * 1024);

    const auto [exitCode, said] = VerifyWithProgram(saved);
    EXPECT_EQ(exitCode, 0) << said;
    EXPECT_NE(said.find("verified"), std::string::npos) << said;

    MatchRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(saved, record, error)) << error;
    std::int64_t real = 0;
    // The replay reads its time from real, captured by reference, so its clock moves only when the
    // test adds to it; real must outlive the window.
    CReplayWindow replay(*dialog, *world, record, [&real] { return real; });
    Tick();
    EXPECT_TRUE(Status().startsWith("Replay 1x")) << Status().toStdString();
    // The game's own input is ignored: the mouse, the game keys, the buttons.
    QTest::mousePress(&dialog->editorHandler.viewWindow, Qt::LeftButton, {}, QPoint(5, 5));
    // Left stays down until the replay has finished, so the final comparison would also show a
    // held key reaching the replayed world.
    PressKey(Qt::Key_Left);
    EXPECT_FALSE(dialog->GetControl(IdStartReset)->isEnabled());
    PressKey(Qt::Key_P);
    real += 500;
    Tick();
    EXPECT_TRUE(Status().startsWith("Replay paused")) << Status().toStdString();
    PressKey(Qt::Key_Space);
    PressKey(Qt::Key_F);
    PressKey(Qt::Key_Plus);
    EXPECT_EQ(replay.Speed(), 4);
    PressKey(Qt::Key_Minus);
    EXPECT_EQ(replay.Speed(), 2);
    // At most 4000 rounds of 25, so a stuck replay ends the loop and fails the assertion below
    // instead of hanging.
    for (int i = 0; i < 4000 && !replay.Finished(); ++i)
    {
        real += 25;
        Tick();
    }
    ReleaseKey(Qt::Key_Left);
    ASSERT_TRUE(replay.Finished());
    EXPECT_TRUE(replay.Matches());
    EXPECT_EQ(Status(), "Replay finished: the final state matches the recording");
    std::filesystem::remove_all(folder);
}

TEST_F(ReplayWindowTest, AFolderThatCannotBeWrittenIsToldOnceAndPlayGoesOn)
{
    std::filesystem::remove_all(folder);
    // The temporary stream closes at the end of the statement and leaves a plain file at this
    // path; no directory can be created beneath it.
    std::ofstream(folder.string()) << "a file where the folder would be";
    CReplayKeeper keeper(*dialog, CReplayArchive((folder / "replays").string(), WallClockSeconds));
    for (int match = 0; match < 2; ++match)
    {
        PlayAMatch();
        Saved(keeper);
        // The equality checks both ways: in round 0 the message must be there, in round 1 it must
        // not.
        EXPECT_EQ(Status().startsWith("Could not save the replay: cannot create"), match == 0)
            << Status().toStdString();
    }
    EXPECT_EQ(world->state, GameState::Idle);
    std::filesystem::remove_all(folder);
}

// Quitting mid-match keeps the match, ended "quit", and it verifies; a match
// reset before its first throw is not kept.
TEST_F(ReplayWindowTest, QuittingMidMatchKeepsItAndAnEarlyResetDoesNot)
{
    std::filesystem::remove_all(folder);
    CReplayKeeper keeper(*dialog, CReplayArchive(folder.string(), WallClockSeconds));
    ClickButton(IdStartReset);
    Tick(30);
    ClickButton(IdStartReset);
    Tick(2);
    Saved(keeper);
    // Passes when the folder was never created as well as when it exists but is empty.
    EXPECT_FALSE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));

    PlayAMatch();
    Saved(keeper);
    const std::string reset = keeper.LastSave();
    ClickButton(IdStartReset);
    Tick(40);
    // Replaces the handler left by PlayAMatch, which would decline to quit. This one runs no
    // ticks, so the record holds just the 40 above.
    SetQuestionHandler([](const std::wstring&, const std::wstring&) { return true; });
    dialog->close();
    SetQuestionHandler({});
    EXPECT_FALSE(dialog->isVisible());
    Saved(keeper);
    const std::string quit = keeper.LastSave();
    ASSERT_NE(quit, reset);
    MatchRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(quit, record, error)) << error;
    EXPECT_EQ(record.end, MatchEnd::Quit);
    EXPECT_EQ(record.ticks, 40u);
    const auto [exitCode, said] = VerifyWithProgram(quit);
    EXPECT_EQ(exitCode, 0) << said;
    std::filesystem::remove_all(folder);
}

} // namespace
