#include "CComputerPlayer.h"
#include "CScriptedPlayer.h"
#include "DialogFixture.h"
#include "HZRMFC_UIWindow.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

namespace
{

class ComputerOpponentTest : public DialogFixture
{
protected:
    void ChooseComputer(int level)
    {
        auto* second = qobject_cast<QRadioButton*>(dialog->GetControl(IdModeSecond));
        ASSERT_NE(second, nullptr);
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(4, second->height() / 2));
        ASSERT_TRUE(second->isChecked());
        auto* choice = qobject_cast<QComboBox*>(dialog->GetControl(IdLevel));
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(choice->isEnabled());
        choice->setCurrentIndex(level);
    }
};

// Only player 1 is scripted (and its keys and aim in player 2's turns are
// dropped): the computer plays player 2 in the real window to the end.
TEST_F(ComputerOpponentTest, PlaysAWholeMatchAgainstTheScriptedPlayer)
{
    ChooseComputer(2);
    EXPECT_TRUE(dialog->Settings().ComputerOpponent());
    EXPECT_EQ(dialog->Settings().Level(), 2);
    CScriptedPlayer person({.bunch = 2, .aim = CScriptedPlayer::Aim::Opponent, .minPower = 9.0f});
    dialog->SetCommandSource(&person);
    ClickButton(IdStartReset);
    ASSERT_NE(dialog->Computer(), nullptr);
    EXPECT_EQ(dialog->Computer()->Level(), ComputerLevel::Hard);
    EXPECT_EQ(Status(), "Match under way: Player 1 against the computer");

    bool shot = false;
    const auto over = [&]
    {
        // One look mid-match, while the computer's bunch flies.
        if (!shot && world->banana && world->state == GameState::Flying && !world->playerOneTurn)
        {
            const auto file = std::filesystem::path(pictures.Previous()) / "app-computer-turn.png";
            shot = dialog->grab().save(QString::fromStdString(file.string()));
        }
        return world->state == GameState::GameOver;
    };
    ASSERT_TRUE(TickUntil(over, 30000));
    EXPECT_TRUE(shot);
    EXPECT_GT(dialog->Computer()->Throws(), 0);
    EXPECT_GT(person.Throws(), 0);
    EXPECT_TRUE(world->hero1->health <= 0 || world->hero2->health <= 0 ||
                (world->hero1->bananas <= 0 && world->hero2->bananas <= 0));

    // Start after the end resets; the choice is still the computer at Hard.
    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog->GetControl(IdModeSecond))->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog->GetControl(IdLevel))->currentIndex(), 2);
    EXPECT_TRUE(dialog->GetControl(IdLevel)->isVisible());
}

TEST_F(ComputerOpponentTest, InTheComputersTurnThePlayersKeysAndAimDoNothing)
{
    ChooseComputer(1);
    ClickButton(IdStartReset);
    world->NextTurn();
    ASSERT_FALSE(world->playerOneTurn);

    // The computer thinks a moment before it moves: a held arrow key of the
    // player's would start the movement phase at once.
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Return);
    Tick(3);
    EXPECT_EQ(world->state, GameState::TurnStart);
    ReleaseKey(Qt::Key_Left);
    ReleaseKey(Qt::Key_Return);

    ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Aiming; }, 400));
    PressKey(Qt::Key_Space);
    HZRMFC_UIWindow& view = dialog->editorHandler.viewWindow;
    const Vec3 hand = world->hero2->GetHandWorldPosition();
    QTest::mousePress(&view, Qt::LeftButton, {},
                      PixelOf(dialog->editorHandler, hand.x - 6.0f, hand.y + 6.0f));
    EXPECT_FALSE(world->aimMarker.IsVisible());
    Tick();
    ReleaseKey(Qt::Key_Space);
    QTest::mouseRelease(&view, Qt::LeftButton, {},
                        PixelOf(dialog->editorHandler, hand.x - 6.0f, hand.y + 6.0f));
    EXPECT_FALSE(world->throwing);

    // The computer's own throw ends the turn.
    ASSERT_TRUE(TickUntil([this] { return world->playerOneTurn; }, 1000));
    EXPECT_EQ(dialog->Computer()->Throws(), 1);
}

// The level list runs Easy to Expert, each item the level it plays.
TEST_F(ComputerOpponentTest, EachListedLevelIsTheOneThatPlays)
{
    const ComputerLevel levels[] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard,
                                    ComputerLevel::Expert};
    auto* choice = qobject_cast<QComboBox*>(dialog->GetControl(IdLevel));
    ASSERT_EQ(choice->count(), static_cast<int>(std::size(levels)));
    EXPECT_EQ(choice->itemText(3), "Expert");
    for (int i = 0; i < choice->count(); ++i)
    {
        ChooseComputer(i);
        ClickButton(IdStartReset);
        ASSERT_NE(dialog->Computer(), nullptr);
        EXPECT_EQ(dialog->Computer()->Level(), levels[i]);
        EXPECT_EQ(dialog->Settings().Level(), i);
        ClickButton(IdStartReset);
        // A tick holds eight clicks at most.
        Tick();
    }
}

// The two-player mode has no computer at all.
TEST_F(ComputerOpponentTest, TheDefaultModeIsTwoPeople)
{
    EXPECT_FALSE(dialog->GetControl(IdLevel)->isEnabled());
    ClickButton(IdStartReset);
    EXPECT_EQ(dialog->Computer(), nullptr);
    EXPECT_FALSE(dialog->ComputerTurn());
}

} // namespace
