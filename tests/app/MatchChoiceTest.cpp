#include "CGameSettings.h"
#include "DialogFixture.h"

#include <QComboBox>

namespace
{

class MatchChoiceTest : public DialogFixture
{
protected:
    QComboBox* Box(int id) const { return qobject_cast<QComboBox*>(dialog->GetControl(id)); }

    // Start, and player 1 wins at once.
    void PlayerOneWins()
    {
        StartOrReset();
        world->hero2->health = 0;
        world->EndMatch();
        Tick();
    }

    // The score follows what the ticks see.
    void StartOrReset()
    {
        ClickButton(IdStartReset);
        Tick();
    }
};

// The kinds chosen come back on the next start; the controls write them.
TEST_F(MatchChoiceTest, TheSettingsKeepTheLevelAndWindKinds)
{
    CGameSettings kept;
    kept.SetRandomLevel(true);
    kept.SetChangingWind(true);
    dialog->UseSettings(std::move(kept));
    Tick();
    EXPECT_EQ(world->choices.level, LevelKind::Random);
    EXPECT_EQ(world->choices.wind, WindKind::Changing);
    ASSERT_NE(Box(IdLevelChoice), nullptr);
    EXPECT_EQ(Box(IdLevelChoice)->currentIndex(), 1);
    EXPECT_EQ(Box(IdWindChoice)->currentIndex(), 1);

    Box(IdLevelChoice)->setCurrentIndex(0);
    Box(IdWindChoice)->setCurrentIndex(0);
    EXPECT_TRUE(world->choices.IsClassic());
    EXPECT_FALSE(dialog->Settings().RandomLevel());
    EXPECT_FALSE(dialog->Settings().ChangingWind());
}

// A finished match between two Resets keeps the score; two Resets in a row
// clear it.
TEST_F(MatchChoiceTest, TwoResetsInARowClearTheSessionScore)
{
    PlayerOneWins();
    EXPECT_EQ(Text(IdSessionScore), QStringLiteral("Wins 1 \u2013 0"));
    StartOrReset();
    PlayerOneWins();
    StartOrReset();
    EXPECT_EQ(Text(IdSessionScore), QStringLiteral("Wins 2 \u2013 0"));

    StartOrReset();
    StartOrReset();
    EXPECT_EQ(world->state, GameState::Idle);
    EXPECT_EQ(Text(IdSessionScore), QString());
}

} // namespace
