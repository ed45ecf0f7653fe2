/*
 * Lets the players pick level, wind and level code between matches, and counts the wins. A change
 * in a control goes through Choose to the world, and Show writes the world's choices back to the
 * controls, so the world stays the one source of what is selected. AfterTick compares the match
 * state with that of the tick before to notice a match starting, ending or being reset, and acts
 * once on each change. Choices made in the controls are also kept in the settings, but only their
 * kinds, not the seed.
 */
#include "CMatchChoicePanel.h"

#include "CGameSettings.h"
#include "CGameWorld.h"
#include "LevelCode.h"
#include "WindReadOut.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalBlocker>

CMatchChoicePanel::CMatchChoicePanel(CGameWorld& world, CGameSettings& settings) : world(world), settings(settings)
{
}

void CMatchChoicePanel::Restore()
{
    const bool random = settings.RandomLevel();
    const bool changing = settings.ChangingWind();
    // Classic and still air need no seed: the world stays exactly as built.
    if (!random && !changing)
        return;
    Choose({random ? LevelKind::Random : LevelKind::Classic, NewSeed(),
            changing ? WindKind::Changing : WindKind::Still});
}

void CMatchChoicePanel::Keep()
{
    settings.SetRandomLevel(world.choices.level == LevelKind::Random);
    settings.SetChangingWind(world.choices.wind == WindKind::Changing);
}

void CMatchChoicePanel::Attach(QComboBox* level, QComboBox* wind, QLineEdit* code, QLabel* windText, QLabel* score)
{
    levelBox = level;
    windBox = wind;
    codeEdit = code;
    windLabel = windText;
    scoreLabel = score;
    if (scoreLabel)
        scoreLabel->setToolTip(QStringLiteral("Wins this session, player 1 first. Two Resets in a row clear it."));
    if (levelBox)
    {
        // Filling an empty box selects entry 0 and signals it, so this comes before the
        // connection; otherwise OnLevel would replace the world's choice with Classic and save
        // that. Show then selects the real entry. OnLevel and Show rely on Classic being 0 and
        // Random 1.
        levelBox->clear();
        levelBox->addItems({QStringLiteral("Classic"), QStringLiteral("Random")});
        levelBox->setToolTip(QStringLiteral("Level. Classic: the thirteen platforms around the rock.\n"
                                            "Random: a new level for each match; its code plays it again."));
        connect(levelBox, &QComboBox::currentIndexChanged, this, &CMatchChoicePanel::OnLevel);
    }
    if (windBox)
    {
        windBox->clear();
        windBox->addItems({QStringLiteral("Still"), QStringLiteral("Changing")});
        windBox->setToolTip(QStringLiteral("Wind. Still: nothing moves the bananas. Changing: each turn a new wind pushes the bananas in flight."));
        connect(windBox, &QComboBox::currentIndexChanged, this, &CMatchChoicePanel::OnWind);
    }
    if (codeEdit)
    {
        codeEdit->setPlaceholderText(QStringLiteral("Level code"));
        codeEdit->setToolTip(QStringLiteral("A Random level's code: type one and press Enter to play it again."));
        // Enter, or leaving the field (as a click on Start does), takes it.
        connect(codeEdit, &QLineEdit::editingFinished, this, &CMatchChoicePanel::OnCodeEdited);
    }
    Show();
}

bool CMatchChoicePanel::PlayCode(const QString& code)
{
    std::int32_t seed = 0;
    if (!SeedOfLevelCode(code.toStdString(), seed))
        return false;
    // The wind stays as chosen. Keep is not called, so this by itself leaves the saved kinds
    // alone.
    Choose({LevelKind::Random, seed, world.choices.wind});
    return true;
}

void CMatchChoicePanel::AfterTick(bool local)
{
    const bool running = world.MatchRunning();
    const bool over = world.state == GameState::GameOver;
    // True only on the first tick of GameOver, however long that state lasts. A winner of 0 counts
    // for nobody, and 1 or 2 becomes index 0 or 1. A match that ends without a winner still breaks
    // a row of Resets.
    if (over && !wasOver)
    {
        const int winner = world.Winner();
        if (winner != 0)
            ++wins[winner - 1];
        resets = 0;
    }
    // Only Reset takes a match back to Idle.
    if (local && wasRunning && !running && ++resets >= 2)
    {
        // Two matches started and reset, with none ended between them, bring resets to 2: the
        // score goes and the count starts anew.
        wins[0] = wins[1] = 0;
        resets = 0;
    }
    // Back between matches: a Random level is new for the next match, and
    // its first mover the one who moved second last time.
    if (running && !wasRunning)
        played = world.choices;
    if (local && wasRunning && !running && world.choices.level == LevelKind::Random)
    {
        ++randomMatches;
        // A level chosen since the Reset (before this tick saw it) stands.
        if (world.choices == played)
        {
            // Only the seed changes, so the wind carries over. This goes to the world directly
            // and, unlike Choose, announces no level on the status line.
            MatchChoices next = world.choices;
            next.seed = NewSeed();
            world.Choose(next);
        }
        // After the first Random match the count is 1 and player 2 begins the next; after the
        // second it is 2 and player 1 does.
        world.playerOneTurn = randomMatches % 2 == 0;
    }
    wasRunning = running;
    wasOver = over;
    Show();
}

void CMatchChoicePanel::OnLevel(int index)
{
    MatchChoices chosen = world.choices;
    chosen.level = index == 1 ? LevelKind::Random : LevelKind::Classic;
    if (chosen.level == LevelKind::Random)
        chosen.seed = NewSeed();
    Choose(chosen);
    Keep();
}

void CMatchChoicePanel::OnWind(int index)
{
    MatchChoices chosen = world.choices;
    // On a Random level the seed is left alone, so changing the wind keeps the level and its code.
    chosen.wind = index == 1 ? WindKind::Changing : WindKind::Still;
    // Classic with changing wind still needs a seed for the winds.
    if (chosen.wind == WindKind::Changing && chosen.level == LevelKind::Classic)
        chosen.seed = NewSeed();
    Choose(chosen);
    Keep();
}

void CMatchChoicePanel::OnCodeEdited()
{
    TakeTypedCode();
    // Show does not write to a focused field, so the focus has to go before the field can follow
    // the world again.
    if (codeEdit)
        codeEdit->clearFocus();
}

bool CMatchChoicePanel::TakeTypedCode()
{
    if (!codeEdit || world.MatchRunning())
        return true;
    const QString typed = codeEdit->text().trimmed();
    std::int32_t seed = 0;
    const bool isCode = SeedOfLevelCode(typed.toStdString(), seed);
    // The field usually holds the current level's code, put there by Show; taking it again would
    // only rebuild the same level.
    const bool shown = world.choices.level == LevelKind::Random && isCode && seed == world.choices.seed;
    if (typed.isEmpty() || shown)
        return true;
    if (!isCode)
    {
        world.Say(L"Not a level code: " + typed.left(20).toStdWString() +
                  L" (eight letters and digits, as K7QF-2MXA)");
        return false;
    }
    Choose({LevelKind::Random, seed, world.choices.wind});
    Keep();
    return true;
}

void CMatchChoicePanel::Choose(const MatchChoices& chosen)
{
    // A match under way keeps what it started with.
    if (!world.MatchRunning())
    {
        world.Choose(chosen);
        if (chosen.level == LevelKind::Random)
            world.Say(L"Level " + QString::fromStdString(LevelCodeOf(chosen.seed)).toStdWString() +
                      L": press Start to play it");
    }
    // Runs even when a running match refused the choice, so the controls fall back to what the
    // world holds.
    Show();
}

std::int32_t CMatchChoicePanel::NewSeed() const
{
    return static_cast<std::int32_t>(QRandomGenerator::global()->generate());
}

void CMatchChoicePanel::ShowEntry(QComboBox* box, int index, bool enabled)
{
    if (!box)
        return;
    if (box->currentIndex() != index)
    {
        // Without the blocker this change would come back through OnLevel or OnWind as if the user
        // had made it, choosing again and writing the settings.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
    box->setEnabled(enabled);
}

void CMatchChoicePanel::Show()
{
    const bool between = !world.MatchRunning();
    const MatchChoices& c = world.choices;
    // Every tick: a box is only set when it shows something else, as setting
    // even the same entry costs a look through its model.
    ShowEntry(levelBox, c.level == LevelKind::Random ? 1 : 0, between);
    ShowEntry(windBox, c.wind == WindKind::Changing ? 1 : 0, between);
    if (codeEdit && !codeEdit->hasFocus())
    {
        const QString code =
            c.level == LevelKind::Random ? QString::fromStdString(LevelCodeOf(c.seed)) : QString();
        if (codeEdit->text() != code)
            codeEdit->setText(code);
        codeEdit->setReadOnly(!between);
    }
    if (windLabel)
    {
        const QString text = QString::fromStdWString(WindReadOut(world));
        if (windLabel->text() != text)
            windLabel->setText(text);
    }
    if (scoreLabel)
    {
        // The label stays empty until somebody has won, and again after the score is cleared.
        const QString score = wins[0] + wins[1] > 0 ? QStringLiteral("Wins %1 \u2013 %2").arg(wins[0]).arg(wins[1])
                                                    : QString();
        if (scoreLabel->text() != score)
            scoreLabel->setText(score);
    }
}
