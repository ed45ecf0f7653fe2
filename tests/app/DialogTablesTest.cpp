/*
 * Holds the dialog against tables of expected values: the controls as built, the effect of each
 * key by game state, and the counter labels after hits. The tests share the fixture's dialog and
 * hand-stepped clock, and read results from the widgets, the world and the recorded sounds. The
 * key table runs all its rows on one dialog, so every row first brings the match back to a fresh
 * start. Failure messages carry the row or control they belong to.
 */
#include "CDialogLayout.h"
#include "DialogFixture.h"
#include "GameConstants.h"
#include "HZRMFC_UIWindow.h"
#include "RecordingSoundSystem.h"
#include "StatusText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace
{
using DialogTablesTest = DialogFixture;

// Tries the widget kinds that carry a fixed text in turn. Other kinds give an empty string, which
// is what the table's combo box row expects.
QString TextOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    return {};
}

// Every control but the two views: id, kind, text and place in dialog units
// (a text may widen its rectangle, never move it).
TEST_F(DialogTablesTest, TheControlTableAsBuilt)
{
    // The comparison is made before any tick, so the counter labels still hold "Static" and the
    // wind label "5.00".
    const struct
    {
        int id;
        const char* kind;
        const char* text;
        int x, y, width, height;
    } table[] = {
        {IdStatus, "QLineEdit", "Select Opponent and Press Start to Begin", 33, 210, 299, 14},
        {IdNone, "QLabel", "Status", 7, 212, 22, 8},
        {IdExit, "QPushButton", "Exit", 387, 205, 74, 16},
        {IdModeTwoPlayers, "QRadioButton", "Player 1 vs Player 2", 347, 12, 79, 9},
        {IdModeSecond, "QRadioButton", "Player 1 vs Computer", 347, 22, 84, 9},
        {IdModeNetwork, "QRadioButton", "Player 1 vs Player 2 over the network", 347, 34, 140, 8},
        {IdModeGroup, "QGroupBox", "Game Mode", 342, 3, 154, 40},
        {IdLevel, "QComboBox", "", 450, 16, 44, 12},
        {IdStartReset, "QPushButton", "Start", 500, 7, 50, 14},
        {IdPause, "QPushButton", "Pause", 500, 26, 50, 14},
        {IdNone, "QGroupBox", "Hero Status", 342, 46, 172, 65},
        {IdNone, "QGroupBox", "Health Points", 345, 61, 77, 43},
        {IdNone, "QLabel", "Player 1", 348, 75, 27, 8},
        {IdHealthOne, "QLabel", "Static", 378, 73, 41, 11},
        {IdNone, "QLabel", "Player 2 ", 348, 87, 29, 8},
        {IdHealthTwo, "QLabel", "Static", 378, 86, 42, 11},
        {IdNone, "QGroupBox", "Tamblewick", 426, 61, 79, 43},
        {IdNone, "QLabel", "Player 1", 430, 75, 27, 8},
        {IdBananasOne, "QLabel", "Static", 460, 74, 42, 11},
        {IdNone, "QLabel", "Player 2 ", 430, 88, 29, 8},
        {IdBananasTwo, "QLabel", "Static", 460, 86, 41, 11},
        {IdNone, "QLabel", "Wind Velocity", 339, 177, 45, 11},
        {IdWind, "QLabel", "5.00", 388, 176, 74, 11},
        {IdNone, "QGroupBox", "Controls", 342, 110, 172, 59},
        {IdNone, "QLabel", "Left Arrow - Move Left", 351, 121, 74, 8},
        {IdNone, "QLabel", "Right Arrow - Move Right", 351, 130, 82, 8},
        {IdNone, "QLabel", "Down Arrow - Drop from platform", 351, 139, 108, 8},
        {IdNone, "QLabel", "Up Arrow - Jump", 351, 148, 54, 8},
        {IdNone, "QLabel", "Spacebar - Add bananas", 351, 157, 80, 8},
    };
    // Built from the dialog's own font, since dialog units turn into pixels by font size.
    const CDialogLayout layout(dialog->font());
    // Direct children only, which leaves out the inner widgets that Qt builds inside a control
    // such as the combo box.
    const QList<QWidget*> children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const auto& row : table)
    {
        const QRect place = layout.ToPixels(row.x, row.y, row.width, row.height);
        const QWidget* found = nullptr;
        for (const QWidget* child : children)
        {
            // The id alone is not enough, because captions and frames share IdNone. Even kind and
            // text can repeat: the two "Player 1" labels differ only in place, at x 348 and x 430.
            if (child->property(HZRMFC_UIWindow::controlIdProperty).toInt() == row.id &&
                child->metaObject()->className() == std::string(row.kind) && TextOf(child) == row.text &&
                child->pos() == place.topLeft())
            {
                found = child;
            }
        }
        ASSERT_NE(found, nullptr) << row.id << " \"" << row.text << "\"";
        // Only growth is allowed here; the position was already matched exactly above.
        EXPECT_GE(found->width(), place.width()) << row.text;
        EXPECT_GE(found->height(), place.height()) << row.text;
    }
}

// Each key through the real keyboard, in a state it acts in and in one it
// does not: the status text and what the active hero did.
TEST_F(DialogTablesTest, KeysByState)
{
    enum class Setup
    {
        Standing,
        InAir,
        Aiming,
    };
    enum Effect
    {
        Nothing,
        WalkedLeft,
        WalkedRight,
        Jumped,
        Dropped,
        Loaded,
    };
    // Each row gives the key, the state it is pressed in, and the one effect expected. Every other
    // effect must then be absent.
    const struct
    {
        Qt::Key key;
        Setup setup;
        const char* status; // null: unchanged
        Effect effect;
    } cases[] = {
        {Qt::Key_Left, Setup::Standing, "Left Arrow Pressed!", WalkedLeft},
        {Qt::Key_Right, Setup::Standing, "Right Arrow Pressed!", WalkedRight},
        {Qt::Key_Up, Setup::Standing, "Up Arrow Pressed!", Jumped},
        {Qt::Key_Down, Setup::Standing, "Down Arrow Pressed!", Dropped},
        {Qt::Key_Space, Setup::Standing, nullptr, Nothing},
        {Qt::Key_Up, Setup::InAir, "Up Arrow Pressed!", Nothing},
        {Qt::Key_Down, Setup::InAir, "Down Arrow Pressed!", Nothing},
        {Qt::Key_Space, Setup::Aiming, "Space Bar Pressed!", Loaded},
        {Qt::Key_Up, Setup::Aiming, nullptr, Nothing},
        {Qt::Key_Left, Setup::Aiming, nullptr, Nothing},
    };
    for (const auto& c : cases)
    {
        // The row's index in the table, from 0. It works because c is a reference into the array
        // and not a copy.
        const std::string name = std::to_string(&c - cases);
        // A running match is reset first, so the next click always starts a new one. The fixture
        // answers the reset question with yes, and its start guard of 0 lets both clicks count at
        // once.
        if (world->MatchRunning())
        {
            ClickButton(IdStartReset);
        }
        ClickButton(IdStartReset);
        CHero& hero = *world->hero1;
        // On a platform with room below, so a drop shows.
        HZR_Transform placed = hero.GetTransform();
        placed.SetTranslation(-117.5f, -10.0f, 0.0f);
        hero.SetTransform(placed);
        // The hero has to settle on the platform before the key is tried; 200 ticks give it 5
        // seconds.
        ASSERT_TRUE(TickUntil([&] { return hero.onGround && !hero.inAir; }, 200)) << name;
        if (c.setup == Setup::InAir)
        {
            world->state = GameState::Moving;
            // Enough time left that the move does not end during the row's few ticks.
            world->countdown = 3.0f;
            hero.Jump();
            Tick();
        }
        else if (c.setup == Setup::Aiming)
        {
            world->state = GameState::Aiming;
            Tick();
        }
        // A marker that no key writes, so a row with a null status can show that the text stayed
        // as it was.
        SetStatusText(L"-");
        // Drops the sounds made while setting up, such as the jump of the InAir rows.
        sound->ClearCalls();
        const Vec3 at = hero.GetTransform().GetTranslation();
        // Kept because a hero in the air already has a vertical speed; a jump has to add more than
        // 10 to it.
        const float rising = hero.heroVelocity.y;

        PressKey(c.key);
        Tick();
        ReleaseKey(c.key);

        EXPECT_EQ(Status(), c.status ? c.status : "-") << name;
        const Vec3 now = hero.GetTransform().GetTranslation();
        // Compares two truths, so the row fails both when the expected walk is missing and when an
        // unexpected one happens.
        EXPECT_EQ(now.x < at.x, c.effect == WalkedLeft) << name;
        EXPECT_EQ(now.x > at.x, c.effect == WalkedRight) << name;
        EXPECT_EQ(hero.heroVelocity.y > rising + 10.0f, c.effect == Jumped) << name;
        // The jump sound comes with the jump and nothing else.
        EXPECT_EQ(sound->Calls().empty(), c.effect != Jumped) << name;
        // A drop starts at a speed of -5, and the one tick since then has added 0.025 seconds of
        // gravity.
        EXPECT_EQ(hero.heroVelocity.y == -5.0f - kHeroGravity * 0.025f, c.effect == Dropped) << name;
        EXPECT_EQ(world->banana != nullptr, c.effect == Loaded) << name;
        // Lets the dialog see the key released before the next row begins.
        Tick();
    }
}

// After hits each label shows its own hero's figures.
TEST_F(DialogTablesTest, CountersShowEachHerosOwnFiguresAfterHits)
{
    ClickButton(IdStartReset);
    // Hits of 1 and 3 leave 6 and 4, so both heroes start from 7. All four expected figures
    // differ, so labels that were swapped would show.
    world->hero1->TakeDamage(*world, 1);
    world->hero2->TakeDamage(*world, 3);
    world->hero1->bananas = 12;
    world->hero2->bananas = 15;
    // The labels take up the new figures on a tick.
    Tick();
    const std::pair<int, const char*> labels[] = {
        {IdHealthOne, "6"}, {IdHealthTwo, "4"}, {IdBananasOne, "12"}, {IdBananasTwo, "15"}};
    for (const auto& [id, text] : labels)
    {
        EXPECT_EQ(Text(id), text) << id;
    }
}
} // namespace
