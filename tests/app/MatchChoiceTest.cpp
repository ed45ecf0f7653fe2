#include "CGameSettings.h"
#include "DialogFixture.h"
#include "LevelCode.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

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

// A code typed and then Start, without Enter, is the level played; text that
// is no code says so, and Start waits.
TEST_F(MatchChoiceTest, ACodeTypedBeforeStartIsTheLevelPlayed)
{
    auto* code = qobject_cast<QLineEdit*>(dialog->GetControl(IdLevelCode));
    ASSERT_NE(code, nullptr);
    const MatchChoices before = world->choices;
    QTest::keyClicks(code, QStringLiteral("NOPE"));
    StartOrReset();
    EXPECT_FALSE(world->MatchRunning());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Not a level code"))) << Status().toStdString();
    EXPECT_EQ(world->choices, before);

    std::int32_t seed = 0;
    ASSERT_TRUE(SeedOfLevelCode(LevelCodeOf(12345), seed));
    code->clear();
    QTest::keyClicks(code, QString::fromStdString(LevelCodeOf(12345)));
    StartOrReset();
    EXPECT_TRUE(world->MatchRunning());
    EXPECT_EQ(world->choices.level, LevelKind::Random);
    EXPECT_EQ(world->choices.seed, seed);

    // Reset, and a level chosen before the next tick: that level is next,
    // not a new one drawn for the next match.
    world->hero2->health = 0;
    world->EndMatch();
    Tick();
    ClickButton(IdStartReset);
    ASSERT_FALSE(world->MatchRunning());
    ASSERT_TRUE(dialog->PlayLevelCode(QString::fromStdString(LevelCodeOf(777))));
    Tick();
    ASSERT_TRUE(SeedOfLevelCode(LevelCodeOf(777), seed));
    EXPECT_EQ(world->choices.seed, seed);
}

} // namespace
