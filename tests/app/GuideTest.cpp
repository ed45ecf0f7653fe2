#include "CGameSettings.h"
#include "CThrowTrail.h"
#include "CTurnGuide.h"
#include "DialogFixture.h"
#include "HZRD3D_GraphicsSystem.h"
#include "MessageBox.h"
#include "RendererChoice.h"
#include "StateHash.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Step = CTurnGuide::HintStep;

class GuideTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        guidance = true;
        DialogFixture::SetUp();
    }

    void Load(int bunch)
    {
        world->banana.reset();
        if (bunch > 0)
        {
            world->banana = std::make_unique<CBanana>(0.0f, 0.0f, 0.0f);
            world->banana->bunchSize = bunch;
        }
    }

    // Every step of a turn, loading two bananas, as the guide sees it tick by tick.
    void PlayTurn(CTurnGuide& guide, bool playerOne)
    {
        world->playerOneTurn = playerOne;
        const std::pair<GameState, int> steps[] = {
            {GameState::TurnStart, 0}, {GameState::Moving, 0}, {GameState::Aiming, 0},
            {GameState::Aiming, 1},    {GameState::Aiming, 2}, {GameState::Flying, 2},
        };
        for (const auto& [state, bunch] : steps)
        {
            world->state = state;
            Load(bunch);
            world->throwing = state == GameState::Aiming && bunch == 2;
            guide.AfterTick();
        }
        world->throwing = false;
        world->state = GameState::TurnStart;
        guide.AfterTick();
    }
};

// What the indicator says and which hint goes with it, for each state of a
// match, against a person and against the computer.
TEST_F(GuideTest, IndicatorAndHintForEachStateAndMode)
{
    const struct
    {
        const char* name;
        GameState state;
        GameState saved;
        bool playerOne;
        bool computer;
        int bunch;
        float countdown;
        int health1, health2;
        const wchar_t* indicator;
        Step hint;
    } rows[] = {
        {"idle", GameState::Idle, GameState::Idle, true, false, 0, 0, 7, 7, L"Press Start to begin",
         Step::None},
        {"turn start", GameState::TurnStart, GameState::Idle, true, false, 0, 0, 7, 7,
         L"Player 1  ·  Move 4 s", Step::Move},
        {"moving", GameState::Moving, GameState::Idle, false, false, 0, 2.3f, 7, 7, L"Player 2  ·  Move 3 s",
         Step::Move},
        {"moving, you", GameState::Moving, GameState::Idle, true, true, 0, 0.2f, 7, 7, L"You  ·  Move 1 s",
         Step::Move},
        {"aiming, empty", GameState::Aiming, GameState::Idle, true, false, 0, 0, 7, 7,
         L"Player 1  ·  Load and aim", Step::Load},
        {"aiming, loaded", GameState::Aiming, GameState::Idle, true, true, 2, 0, 7, 7,
         L"You  ·  Load and aim  ·  Bunch 2", Step::Aim},
        {"computer aiming", GameState::Aiming, GameState::Idle, false, true, 3, 0, 7, 7,
         L"Computer  ·  Load and aim  ·  Bunch 3", Step::Aim},
        {"flying", GameState::Flying, GameState::Idle, false, false, 1, 0, 7, 7,
         L"Player 2  ·  In flight  ·  Bunch 1", Step::Steer},
        {"paused in flight", GameState::Paused, GameState::Flying, true, false, 1, 0, 7, 7,
         L"Player 1  ·  In flight  ·  Bunch 1  ·  Paused", Step::Steer},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CGameSettings settings;
        CTurnGuide guide(*world, settings);
        guide.SetComputerOpponent(row.computer);
        world->state = row.state;
        world->savedState = row.saved;
        world->playerOneTurn = row.playerOne;
        world->countdown = row.countdown;
        world->hero1->health = row.health1;
        world->hero2->health = row.health2;
        Load(row.bunch);
        EXPECT_EQ(guide.Indicator().text, row.indicator);
        EXPECT_EQ(guide.CurrentHintStep(), row.hint);
        const bool computerTurn = row.computer && !row.playerOne;
        EXPECT_EQ(guide.Hint(),
                  row.hint == Step::None || computerTurn ? L"" : CTurnGuide::HintText(row.hint));
        // The turn's hero's colour; a draw is neutral.
        if (row.state != GameState::Idle && row.hint != Step::None)
        {
            EXPECT_EQ(guide.Indicator().color.GetARGB(),
                      CTurnGuide::HeroColor(row.playerOne ? 1 : 2).GetARGB());
        }
    }
}

// The end line: who won, why, and the health left, never below nothing.
TEST_F(GuideTest, TheEndLineSaysWhyAndTheScore)
{
    const struct
    {
        const char* name;
        bool computer;
        int local;
        int health1, health2;
        int bananas1, bananas2;
        const wchar_t* line;
        const wchar_t* detail;
        bool random = false;
    } rows[] = {
        {"player 1 won", false, 0, 3, 0, 5, 4, L"Player 1 wins!",
         L"Player 2 has no health left  ·  health 3 to 0"},
        {"a last bunch took more than was left", false, 0, -2, 4, 0, 2, L"Player 2 wins!",
         L"Player 1 has no health left  ·  health 0 to 4"},
        {"you won", true, 0, 1, -1, 0, 0, L"You win!", L"The computer has no health left  ·  health 1 to 0"},
        {"computer won", true, 0, 0, 5, 3, 3, L"The computer wins",
         L"You have no health left  ·  health 0 to 5"},
        {"network, lost here", false, 1, 0, 4, 1, 1, L"Player 2 wins!",
         L"You have no health left  ·  health 0 to 4"},
        {"network, won here", false, 2, 0, 4, 1, 1, L"You win!",
         L"Player 1 has no health left  ·  health 0 to 4"},
        {"draw", false, 0, 6, 2, 0, 0, L"Both are out of bananas — draw", L"health 6 to 2"},
        {"draw against the computer", true, 0, 1, 1, 0, 0, L"Both are out of bananas — draw",
         L"health 1 to 1"},
        // Random levels play equal turns: both out, the one with more health left wins, or a draw.
        {"random level, both out", false, 0, -1, -3, 4, 4, L"Player 1 wins!",
         L"Both are out; Player 1 has more health left  ·  health 0 to 0", true},
        {"random level, both out evenly", false, 0, -2, -2, 4, 4, L"Both are out on equal health — draw",
         L"health 0 to 0", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CGameSettings settings;
        CTurnGuide guide(*world, settings);
        guide.SetComputerOpponent(row.computer);
        guide.SetLocalPlayer(row.local);
        world->state = GameState::GameOver;
        world->hero1->health = row.health1;
        world->hero2->health = row.health2;
        world->hero1->bananas = row.bananas1;
        world->hero2->bananas = row.bananas2;
        world->choices.level = row.random ? LevelKind::Random : LevelKind::Classic;
        EXPECT_EQ(guide.Indicator().text, row.line);
        EXPECT_EQ(guide.Indicator().detail, row.detail);
    }
}

// Guided, the counters never go below nothing and the banana counters are
// headed "Bananas"; without guidance both read as the game has them.
TEST_F(GuideTest, CountersAndHeadingsWithAndWithoutGuidance)
{
    const auto headings = [this]
    {
        QStringList titles;
        for (const QGroupBox* box : dialog->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        {
            titles << box->title();
        }
        return titles;
    };
    world->state = GameState::GameOver;
    world->hero1->health = -2;
    for (const bool on : {true, false, true})
    {
        SCOPED_TRACE(on);
        dialog->OnGuidance(on);
        Tick();
        EXPECT_EQ(Text(IdHealthOne), on ? "0" : "-2");
        EXPECT_EQ(headings().contains("Bananas"), on);
        EXPECT_EQ(headings().contains("Tamblewick"), !on);
    }
}

// Guided, the status line never echoes a key or a click; unguided it does,
// as the game always has. A whole turn with every key and both views' mouse.
TEST_F(GuideTest, GuidedStatusLineNeverEchoesKeysOrClicks)
{
    QStringList said;
    auto* status = qobject_cast<QLineEdit*>(dialog->GetControl(IdStatus));
    ASSERT_NE(status, nullptr);
    QObject::connect(status, &QLineEdit::textChanged, status, [&said](const QString& text) { said << text; });
    const QRegularExpression echo(QStringLiteral("Pressed!|Mouse (down|drag)"));
    const auto tap = [this](Qt::Key key)
    {
        PressKey(key);
        Tick();
        ReleaseKey(key);
        Tick();
    };
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        dialog->OnGuidance(on);
        said.clear();
        ClickButton(IdStartReset);
        Tick(2);
        // The line that asked for Start is gone with it.
        EXPECT_EQ(status->text(), QStringLiteral("Match under way: Player 1 against Player 2"));
        const QPoint overview = PixelOf(dialog->worldHandler, 0.0f, 0.0f);
        dialog->worldHandler.OnMouseButton(true, MouseFlagLeft, overview.x(), overview.y());
        dialog->worldHandler.OnMouseButton(true, MouseFlagRight, overview.x(), overview.y());
        dialog->worldHandler.OnMouseMove(MouseFlagRight, overview.x() + 5, overview.y());
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
        {
            tap(key);
        }
        ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Aiming; }, 400));
        tap(Qt::Key_Space);
        const Vec3 hand = world->hero1->GetHandWorldPosition();
        const QPoint aim = PixelOf(dialog->editorHandler, hand.x + 20.0f, hand.y + 14.0f);
        dialog->editorHandler.OnMouseButton(true, MouseFlagLeft, aim.x(), aim.y());
        dialog->editorHandler.OnMouseMove(MouseFlagLeft, aim.x() + 2, aim.y());
        Tick(5);
        dialog->editorHandler.OnMouseButton(false, MouseFlagLeft, aim.x() + 2, aim.y());
        ASSERT_TRUE(TickUntil([this] { return world->state == GameState::Flying; }, 200));
        tap(Qt::Key_Left);
        ASSERT_TRUE(TickUntil([this] { return world->state != GameState::Flying; }, 2000));
        ClickButton(IdStartReset);
        Tick();
        EXPECT_EQ(said.filter(echo).isEmpty(), on) << said.join(QLatin1Char('|')).toStdString();
    }
}

// Each hint shows until its step has been done three times in the player's
// own turns; the computer's turns do not count; F1 brings them all back.
TEST_F(GuideTest, HintsRetireAfterAFewUsesAndF1BringsThemBack)
{
    CGameSettings settings;
    CTurnGuide guide(*world, settings);
    guide.SetComputerOpponent(true);
    std::vector<std::wstring> moveHints;
    for (int turn = 0; turn < 4; ++turn)
    {
        world->playerOneTurn = true;
        world->state = GameState::TurnStart;
        moveHints.push_back(guide.Hint());
        PlayTurn(guide, true);
        PlayTurn(guide, false);
    }
    const std::wstring move = CTurnGuide::HintText(Step::Move);
    EXPECT_EQ(moveHints, (std::vector<std::wstring>{move, move, move, L""}));
    // Two bananas a turn: loading retired after two turns, the others after three.
    EXPECT_EQ(settings.HintUses(static_cast<int>(Step::Load)), 8);
    for (Step step : {Step::Move, Step::Aim, Step::Steer})
    {
        EXPECT_EQ(settings.HintUses(static_cast<int>(step)), 4);
    }
    guide.ShowHintsAgain();
    world->playerOneTurn = true;
    EXPECT_EQ(guide.Hint(), move);

    // In the window F1 opens the key sheet and leaves guidance as the player set it.
    auto* box = qobject_cast<QCheckBox*>(dialog->GetControl(IdGuidance));
    ASSERT_NE(box, nullptr);
    box->setChecked(false);
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_TRUE(dialog->KeySheetOpen());
    EXPECT_FALSE(dialog->Settings().Guidance());
}

// In a network match each machine hints only its own player's turns, and
// only those turns retire the hints; the indicator marks this machine's
// player and says "You win!" on the winner's machine.
// While the link cannot serve, the close-up says so in place of a step no
// one can take (and hints nothing); once it serves, the turn shows again.
TEST_F(GuideTest, TheLinksStateTakesTheIndicatorsPlace)
{
    const struct
    {
        GameState state;
        const wchar_t* note;
    } rows[] = {
        {GameState::Idle, L"Waiting for Player 2"},
        {GameState::Idle, L"Connecting to Ann"},
        {GameState::TurnStart, L"Waiting for Ann \u2014 reconnecting (25 s)"},
        {GameState::Aiming, L"Waiting for Ann \u2014 reconnecting (3 s)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.state));
        CGameSettings settings;
        CTurnGuide guide(*world, settings);
        guide.SetLocalPlayer(1);
        world->playerOneTurn = true;
        world->state = row.state;
        const std::wstring before = guide.Indicator().text;
        guide.SetLinkNote(row.note);
        EXPECT_EQ(guide.Indicator().text, row.note);
        EXPECT_TRUE(guide.Hint().empty());
        guide.SetLinkNote({});
        EXPECT_EQ(guide.Indicator().text, before);
    }
}

TEST_F(GuideTest, NetworkHintsOnlyTheLocalPlayersTurns)
{
    const struct
    {
        const char* name;
        int local;
        bool playerOne;
        bool hinted;
        const wchar_t* who;
    } rows[] = {
        {"host's own turn", 1, true, true, L"Player 1 (you)  ·  "},
        {"host, the other's turn", 1, false, false, L"Player 2  ·  "},
        {"joiner, the other's turn", 2, true, false, L"Player 1  ·  "},
        {"joiner's own turn", 2, false, true, L"Player 2 (you)  ·  "},
    };
    const std::pair<GameState, int> steps[] = {
        {GameState::TurnStart, 0}, {GameState::Aiming, 0}, {GameState::Aiming, 2}, {GameState::Flying, 2}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CGameSettings settings;
        CTurnGuide guide(*world, settings);
        guide.SetLocalPlayer(row.local);
        world->playerOneTurn = row.playerOne;
        for (const auto& [state, bunch] : steps)
        {
            world->state = state;
            Load(bunch);
            EXPECT_EQ(guide.Hint().empty(), !row.hinted) << static_cast<int>(state);
            EXPECT_EQ(guide.Indicator().text.rfind(row.who, 0), 0u) << static_cast<int>(state);
        }
        for (int turn = 0; turn < 2; ++turn)
        {
            PlayTurn(guide, row.playerOne);
        }
        EXPECT_EQ(settings.HintUses(static_cast<int>(Step::Move)), row.hinted ? 2 : 0);
        EXPECT_EQ(settings.HintUses(static_cast<int>(Step::Steer)), row.hinted ? 2 : 0);

        // Player 2 wins.
        world->state = GameState::GameOver;
        world->hero1->health = 0;
        world->hero2->health = 4;
        EXPECT_EQ(guide.Indicator().text, row.local == 2 ? L"You win!" : L"Player 2 wins!");
        world->hero1->health = 7;
    }
    // After the match: why it ended, until the next begins.
    CGameSettings settings;
    CTurnGuide guide(*world, settings);
    guide.SetEndNote(L"Player 2 left");
    world->state = GameState::Idle;
    EXPECT_EQ(guide.Indicator().text, L"Player 2 left  ·  Press Start to begin");
}

// Each player's last throw stays drawn until that player throws again;
// after a miss the coach finds a throw from the same spot with the same
// bunch that hits.
TEST_F(GuideTest, LastThrowsAndTheCoachAfterAMiss)
{
    dialog->OnAimHelp(static_cast<int>(CGameSettings::AimHelp::Coach));
    const CThrowTrail& trail = dialog->ThrowTrail();
    StartAiming();
    const Vec3 hand = world->hero1->GetHandWorldPosition();
    ASSERT_TRUE(ThrowWeakly(2.0f));
    const std::vector<Vec3> first = trail.Path(1);
    ASSERT_GT(first.size(), 3u);
    EXPECT_LT((first.front() - hand).Length(), 3.0f);
    EXPECT_TRUE(trail.Path(2).empty());
    EXPECT_EQ(world->hero2->health, 7);
    ASSERT_TRUE(TickUntil([&] { return !trail.Advice().empty(); }, 400));
    ASSERT_FALSE(trail.CoachPath().empty());
    const Vec3 target = world->hero2->GetTransform().GetTranslation();
    EXPECT_LT((trail.CoachPath().back() - target).Length(), 12.0f);
    EXPECT_LT((trail.CoachPath().front() - first.front()).Length(), 0.01f);

    // Player 2's throw leaves player 1's path as it was.
    world->state = GameState::Aiming;
    ASSERT_TRUE(ThrowWeakly(2.0f));
    EXPECT_FALSE(trail.Path(2).empty());
    EXPECT_EQ(trail.Path(1).size(), first.size());
    // Player 1's next throw replaces it.
    world->state = GameState::Aiming;
    ASSERT_TRUE(ThrowWeakly(3.0f));
    EXPECT_NE(trail.Path(1), first);
}

// Reset during a match asks first, with the match paused while asking; No
// goes on where it was, Yes resets. Between matches it does not ask.
TEST_F(GuideTest, ResetDuringAMatchAsksAndWaitsPaused)
{
    GameState seen = GameState::Idle;
    SetQuestionHandler(
        [&](const std::wstring& text, const std::wstring&)
        {
            questions.push_back(text);
            seen = world->state;
            return resetAnswer;
        });
    ClickButton(IdStartReset);
    Tick(3);
    resetAnswer = false;
    ClickButton(IdStartReset);
    EXPECT_EQ(questions, std::vector<std::wstring>{L"A match is under way. Reset it?"});
    EXPECT_EQ(seen, GameState::Paused);
    EXPECT_EQ(world->state, GameState::TurnStart);
    EXPECT_EQ(Text(IdStartReset), "Reset");

    resetAnswer = true;
    ClickButton(IdStartReset);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(world->state, GameState::Idle);

    // A match that is over has nothing left to lose.
    ClickButton(IdStartReset);
    world->state = GameState::GameOver;
    ClickButton(IdStartReset);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(world->state, GameState::Idle);
}

// The second click of a double click on Start does not reset the match it
// started; a later click asks as usual.
TEST_F(GuideTest, ASecondClickRightAfterStartIsIgnored)
{
    dialog->SetStartGuard(500);
    ClickButton(IdStartReset);
    ClickButton(IdStartReset);
    EXPECT_EQ(world->state, GameState::TurnStart);
    EXPECT_TRUE(questions.empty());
    QTest::qWait(550);
    ClickButton(IdStartReset);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(world->state, GameState::Idle);
}

// With guidance off every frame is the game's own: a match played with
// guidance on, drawn at a few moments with it switched off, gives the very
// pixels (raster device) and world state of the same match played without it.
class GuideOffTest : public DialogFixture
{
protected:
    struct Moment
    {
        std::uint64_t state = 0;
        QImage editor;
        QImage overview;
    };

    void SetUp() override
    {
        EnsureApplication();
        graphics.ReleaseContext();
        graphics.SetRenderer(Renderer::Raster);
        DialogFixture::SetUp();
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        graphics.ReleaseContext();
        graphics.SetRenderer(Renderer::OpenGl);
    }

    Moment Take(bool guided)
    {
        if (guided)
        {
            dialog->OnGuidance(false);
        }
        Moment moment;
        StateHash hash;
        hash.World(*world);
        moment.state = hash.value;
        dialog->editorHandler.Invalidate();
        dialog->worldHandler.Invalidate();
        dialog->editorHandler.DrawView();
        dialog->worldHandler.DrawView();
        moment.editor = dialog->editorHandler.GrabFrame();
        moment.overview = dialog->worldHandler.GrabFrame();
        if (guided)
        {
            dialog->OnGuidance(true);
        }
        return moment;
    }

    // Title, turn start, walking, aiming with a bunch, the bunch in
    // flight, the next turn.
    std::vector<Moment> Play(bool guided)
    {
        std::vector<Moment> moments;
        Tick();
        moments.push_back(Take(guided));
        ClickButton(IdStartReset);
        Tick(3);
        moments.push_back(Take(guided));
        PressKey(Qt::Key_Right);
        Tick(10);
        ReleaseKey(Qt::Key_Right);
        moments.push_back(Take(guided));
        TickUntil([this] { return world->state == GameState::Aiming; }, 400);
        PressKey(Qt::Key_Space);
        Tick();
        ReleaseKey(Qt::Key_Space);
        const Vec3 hand = world->hero1->GetHandWorldPosition();
        const QPoint aim = PixelOf(dialog->editorHandler, hand.x + 20.0f, hand.y + 14.0f);
        dialog->editorHandler.OnMouseButton(true, MouseFlagLeft, aim.x(), aim.y());
        Tick(12);
        moments.push_back(Take(guided));
        dialog->editorHandler.OnMouseButton(false, MouseFlagLeft, aim.x(), aim.y());
        TickUntil([this] { return world->state == GameState::Flying; }, 200);
        Tick(20);
        moments.push_back(Take(guided));
        TickUntil([this] { return world->state == GameState::TurnStart; }, 2000);
        Tick(2);
        moments.push_back(Take(guided));
        return moments;
    }

    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
};

// A bunch above the close-up is pointed at from the view's top edge, in the
// thrower's colour, right under it.
TEST_F(GuideOffTest, ABunchOutOfSightIsPointedAtFromTheEdge)
{
    dialog->OnGuidance(true);
    StartAiming();
    world->state = GameState::Flying;
    world->banana = std::make_unique<CBanana>(0.0f, 0.0f, 0.0f);
    world->banana->bunchSize = 1;
    const HZR_BoundingBox box = dialog->editorHandler.GetWorldBounds();
    const float x = box.min.x + box.Width() * 0.2f;
    const auto pointerPixels = [&]
    {
        dialog->editorHandler.Invalidate();
        dialog->editorHandler.DrawView();
        const QImage frame = dialog->editorHandler.GrabFrame();
        const QPoint at = PixelOf(dialog->editorHandler, x, box.max.y - 2.0f);
        const double ratio = dialog->editorHandler.viewWindow.devicePixelRatioF();
        const QColor colour =
            frame.pixelColor(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
        return colour.rgb();
    };
    HZR_Transform at = world->banana->GetTransform();
    at.SetTranslation(x, box.max.y + 30.0f, 0.0f);
    world->banana->SetTransform(at);
    const HZR_Color blue = CTurnGuide::HeroColor(1);
    EXPECT_EQ(pointerPixels(), QColor(blue.GetRed(), blue.GetGreen(), blue.GetBlue()).rgb());
    // In sight, no pointer.
    at.SetTranslation(x, box.max.y - 20.0f, 0.0f);
    world->banana->SetTransform(at);
    EXPECT_NE(pointerPixels(), QColor(blue.GetRed(), blue.GetGreen(), blue.GetBlue()).rgb());
}

TEST_F(GuideOffTest, GuidanceOffDrawsEveryFrameAsTheGameAlone)
{
    const std::vector<Moment> plain = Play(false);
    TearDown();
    guidance = true;
    SetUp();
    const std::vector<Moment> guided = Play(true);
    ASSERT_EQ(plain.size(), guided.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain[i].state, guided[i].state);
        EXPECT_FALSE(plain[i].editor.isNull());
        EXPECT_TRUE(plain[i].editor == guided[i].editor);
        EXPECT_TRUE(plain[i].overview == guided[i].overview);
    }
    // And the guidance itself shows when on.
    dialog->editorHandler.Invalidate();
    dialog->editorHandler.DrawView();
    EXPECT_FALSE(dialog->editorHandler.GrabFrame() == guided.back().editor);
}
} // namespace
