/*
 * Plays whole matches through the driver and checks the rules around them: health, bananas, turn
 * order, texts, countdown, pause and reset. A match goes from Idle to TurnStart, then through
 * Moving, Aiming and Flying to the next turn or to GameOver, and most tests stop at one of these
 * states to look at the world. Ticks last 25 ms unless a test gives another length, so 40 of them
 * make a second. Values set on the heroes in a fresh world survive the first Start, which lets a
 * test begin close to the end of a match.
 */
#include "GameDriver.h"

#include "CArm.h"
#include "GameConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

// Counts exact matches among the texts now on show, so a text that has expired or been removed
// counts as 0.
int CountTexts(const GameDriver& game, const std::wstring& text)
{
    const auto texts = game.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(Match, ThreeHitsOfThreeWinTheMatchWithHealthBelowZero)
{
    GameDriver game;
    game.Start();
    // Each hit of three bananas takes three from a health of 7. The last one goes to -2: health is
    // not held at zero.
    const int expectedHealth[] = {4, 1, -2};
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(game.World().playerOneTurn);
        game.PlayHittingTurn(3);
        EXPECT_EQ(game.Hero2().health, expectedHealth[round]) << "round " << round;
        // The third hit ends the match, so player 2 misses only twice. That is why it has used two
        // bananas and player 1 nine.
        if (round < 2)
        {
            ASSERT_EQ(game.World().state, GameState::TurnStart);
            game.PlayMissingTurn();
        }
    }
    CGameWorld& world = game.World();
    EXPECT_EQ(world.state, GameState::GameOver);
    EXPECT_EQ(world.banana, nullptr);
    EXPECT_EQ(game.Hero1().bananas, 17 - 9);
    EXPECT_EQ(game.Hero2().bananas, 17 - 2);
    EXPECT_EQ(game.Hero1().health, 7);
    EXPECT_EQ(game.Status().back(), L"Game Over! Press Reset to Play Again.");
    // The hit ends the match without handing the turn on.
    EXPECT_TRUE(world.playerOneTurn);
    EXPECT_EQ(game.Texts().back(), L"Player #1 Wins!");
    const CGameText* result = game.FindText(L"Player #1 Wins!");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->size, 50);

    // GameOver freezes everything, the result included.
    for (int i = 0; i < 100; ++i)
        game.Tick({.left = true, .space = true});
    EXPECT_NE(game.FindText(L"Player #1 Wins!"), nullptr);
    EXPECT_EQ(world.state, GameState::GameOver);
    EXPECT_EQ(game.Hero1().bananas, 8);
}

TEST(Match, SeventeenMissesEachEndInADraw)
{
    GameDriver game;
    game.Start();
    int turns = 0;
    // The limit of 40 lies above the expected 34, so a match that runs too long is seen as a wrong
    // count and does not hang.
    while (game.World().state == GameState::TurnStart && turns < 40)
    {
        const bool playerOne = game.World().playerOneTurn;
        game.PlayMissingTurn();
        ++turns;
        // The turn changes hands only while the match goes on; the last miss ends in GameOver,
        // where there is no next player.
        if (game.World().state == GameState::TurnStart)
        {
            ASSERT_NE(game.World().playerOneTurn, playerOne) << "turn " << turns;
        }
    }
    // 17 bananas each, thrown one at a time, make 34 turns.
    EXPECT_EQ(turns, 34);
    EXPECT_EQ(game.World().state, GameState::GameOver);
    EXPECT_EQ(game.Hero1().bananas, 0);
    EXPECT_EQ(game.Hero2().bananas, 0);
    EXPECT_EQ(game.Hero1().health, 7);
    EXPECT_EQ(game.Hero2().health, 7);
    const CGameText* draw = game.FindText(L"Draw");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->size, 75);
    // The draw stands alone: no turn text beside it.
    EXPECT_EQ(game.Texts().back(), L"Draw");
    EXPECT_EQ(CountTexts(game, L"Player #1's Turn") + CountTexts(game, L"Player #2's Turn"), 0);
    // No effect but throws was played: 34 launches on the rotating channels.
    const auto channels = game.EffectChannels();
    // Throw number i plays on channel i modulo 32, so index 31 is the last channel and index 32
    // starts again at 0. The size is asserted first because the lines below index into the list.
    ASSERT_EQ(channels.size(), 34u);
    EXPECT_EQ(channels[31], 31);
    EXPECT_EQ(channels[32], 0);
}

TEST(Match, APlayerWithoutBananasIsSkippedUntilBothAreOut)
{
    GameDriver game;
    // With one banana against two, player 1 runs out first, and the second miss of player 2 is the
    // one that ends the match.
    game.Hero1().bananas = 1;
    game.Hero2().bananas = 2;
    game.Start();

    game.PlayMissingTurn();
    EXPECT_FALSE(game.World().playerOneTurn);

    // Player 1 has nothing left to throw: player 2 moves again.
    game.PlayMissingTurn();
    EXPECT_EQ(game.World().state, GameState::TurnStart);
    EXPECT_FALSE(game.World().playerOneTurn);
    EXPECT_EQ(game.Texts().back(), L"Player #2's Turn");

    game.PlayMissingTurn();
    EXPECT_EQ(game.World().state, GameState::GameOver);
    EXPECT_EQ(game.Texts().back(), L"Draw");
}

TEST(Match, PlayerTwoOutFromTheStartLeavesPlayerOneToMoveAgain)
{
    GameDriver game;
    // Player 2 can never throw, so the turn must come straight back to player 1 after its first
    // miss, with 16 bananas left.
    game.Hero2().bananas = 0;
    game.Start();
    game.PlayMissingTurn();
    EXPECT_EQ(game.World().state, GameState::TurnStart);
    EXPECT_TRUE(game.World().playerOneTurn);
    EXPECT_EQ(game.Texts().back(), L"Player #1's Turn");
    EXPECT_EQ(game.Hero1().bananas, 16);
}

TEST(Match, StartWithoutKeysWaitsInTurnStartAndDropsTheTitle)
{
    GameDriver game;
    for (int i = 0; i < 10; ++i)
        game.Tick();
    // Idle does not age texts.
    EXPECT_EQ(game.Texts(), std::vector<std::wstring>{L"Tamblewick - Vexlor"});
    game.Start();
    game.Tick();
    // One tick after the start is enough for the title to be gone; it does not wait for a lifetime
    // to run out.
    EXPECT_TRUE(game.Texts().empty());
    // Ten seconds without a key, far more than the four seconds of a move: the countdown begins
    // with the first key, not with the turn.
    for (int i = 0; i < 400; ++i)
        game.Tick();
    EXPECT_EQ(game.World().state, GameState::TurnStart);
    EXPECT_TRUE(game.World().highlightViewBox);
}

TEST(Match, CountdownAnnouncesEachSecondAndEndsInAimingAfterFourSeconds)
{
    GameDriver game;
    game.Start();
    // The arrow key starts the countdown. This tick comes before the counting below, so tick 1
    // there is the one that shows the first digit.
    game.Tick({.right = true});
    ASSERT_EQ(game.World().state, GameState::Moving);
    EXPECT_EQ(game.Texts().back(), L"Movement Time Remaining:");

    struct Digit
    {
        int tick;
        CGameText text;
    };
    std::vector<Digit> digits;
    int tick = 0;
    while (game.World().state == GameState::Moving && tick < 400)
    {
        const CGameWorld& world = game.World();
        const int before = world.texts.Count();
        game.Tick();
        ++tick;
        // A new digit shows as growth of the list and is copied from its end. An earlier digit
        // lives 0.8 seconds, or 32 ticks, and is gone before the next arrives after 40, so its
        // removal does not hide the growth.
        if (world.texts.Count() > before)
            digits.push_back({tick, *world.texts.Get(world.texts.Count() - 1)});
    }
    // Asserted rather than expected, because the loop below reads four entries.
    ASSERT_EQ(digits.size(), 4u);
    const wchar_t* const expected[] = {L"4", L"3", L"2", L"1"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(std::wstring(digits[i].text.text), expected[i]);
        // Digits come at ticks 1, 41, 81 and 121. One tick of slack allows for the rounding of
        // many additions of 0.025.
        EXPECT_NEAR(digits[i].tick, 1 + 40 * i, 1) << "digit " << i;
        EXPECT_EQ(digits[i].text.size, 100);
        EXPECT_EQ(digits[i].text.position, Vec3(100.0f, 30.0f, 0.0f));
        EXPECT_EQ(digits[i].text.lifetime, 0.8f);
    }
    EXPECT_EQ(game.World().state, GameState::Aiming);
    EXPECT_NEAR(tick, 161, 1);
}

// Enter ends the move from the turn's start or midway, and nowhere else.
TEST(Match, EnterSkipsTheMoveOnlyBeforeAiming)
{
    // Each case brings a fresh game into a state, presses Enter once with the given keys and names
    // the state expected afterwards.
    struct Case
    {
        const char* name;
        std::function<void(GameDriver&)> prepare;
        Keys keys;
        GameState after;
    };
    const Case cases[] = {
        {"turn start", [](GameDriver& game) { game.Start(); }, {}, GameState::Aiming},
        // Enter acts before the keys: no countdown starts, SPACE loads at once.
        {"turn start with an arrow and SPACE",
         [](GameDriver& game) { game.Start(); },
         {.right = true, .space = true},
         GameState::Aiming},
        {"two seconds into the move",
         [](GameDriver& game)
         {
             game.Start();
             game.Tick({.left = true});
             for (int i = 0; i < 90; ++i)
                 game.Tick();
             // Makes sure there is something to remove: the digit 2 came up near tick 81 and lives
             // for 32 ticks, so after 90 it is still on show beside the banner.
             EXPECT_EQ(CountTexts(game, L"Movement Time Remaining:") + CountTexts(game, L"2"), 2);
         },
         {.left = true},
         GameState::Aiming},
        {"idle", [](GameDriver&) {}, {}, GameState::Idle},
        {"aiming",
         [](GameDriver& game)
         {
             game.Start();
             // A bunch is loaded already, so Enter must leave both the state and the bunch as they
             // are.
             game.MoveAndLoad(1);
         },
         {},
         GameState::Aiming},
        {"flying",
         [](GameDriver& game)
         {
             game.Start();
             game.MoveAndLoad(1);
             game.AimAndRelease(0.0f, 40.0f);
             // Enter is pressed with the bunch in the air; if the flight had not been reached, the
             // state check after Enter would fail.
             game.TickUntil(GameState::Flying);
         },
         {},
         GameState::Flying},
        {"paused in the move",
         [](GameDriver& game)
         {
             game.Start();
             game.Tick({.left = true});
             game.Pause();
         },
         {},
         GameState::Paused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameDriver game;
        c.prepare(game);
        // State, countdown, bunch and turn texts are noted before Enter, as the checks compare
        // what the key changed.
        const GameState before = game.World().state;
        const float countdown = game.World().countdown;
        const bool loaded = game.World().banana != nullptr;
        const int turnTexts = CountTexts(game, L"Player #1's Turn");
        game.TickWithEnter(c.keys);
        const CGameWorld& world = game.World();
        EXPECT_EQ(world.state, c.after);
        // Follows from the table: a case that expects a different state is one where Enter skips
        // the move, and the others must show no effect.
        const bool skipped = before != c.after;
        if (skipped)
        {
            // The countdown's banner and digits go with it; other texts stay.
            EXPECT_EQ(CountTexts(game, L"Movement Time Remaining:"), 0);
            for (const wchar_t* digit : {L"1", L"2", L"3", L"4"})
                EXPECT_EQ(CountTexts(game, digit), 0);
            EXPECT_EQ(CountTexts(game, L"Player #1's Turn"), turnTexts);
            // SPACE held together with Enter loads in the same tick; without it the skip leaves
            // the hand empty.
            EXPECT_EQ(world.banana != nullptr, c.keys.space);
            EXPECT_TRUE(world.playerOneTurn);
        }
        else
        {
            EXPECT_EQ(world.banana != nullptr, loaded);
            if (before == GameState::Paused)
            {
                // Compared exactly, since a paused tick may not take even its own 25 ms from the
                // countdown.
                EXPECT_EQ(world.countdown, countdown);
            }
        }
    }
}

TEST(Match, AStallCountsForOneSecondAndShowsEachDigitItCrosses)
{
    GameDriver game;
    game.Start();
    game.Tick({.right = true});
    // The tick is 2600 ms long, but kMaxTickSeconds limits how much of it counts. With the whole
    // of it the countdown would fall below 2 and show a further digit.
    game.Tick({}, 2600);
    game.Tick();
    auto texts = game.Texts();
    // The first text is the banner, which stays on show during the move; what is left are the
    // digits in the order they appeared.
    texts.erase(texts.begin());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"4", L"3"}));
    EXPECT_EQ(game.World().state, GameState::Moving);
    // The arrow's tick, the limited stall and one more tick are taken from 4. With a limit of one
    // second that leaves 2.95, just past the digit 3.
    EXPECT_NEAR(game.World().countdown, 4.0f - 0.025f - kMaxTickSeconds - 0.025f, 1e-5f);
}

TEST(Match, PauseFreezesTheThrowSwingAndHandsNoTimeOn)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(1);
    CGameWorld& world = game.World();
    const Vec3 hand = world.ActiveHero()->GetHandWorldPosition();
    game.AimAndRelease(hand.x + 10.0f, hand.y + 10.0f);
    // The release only begins the swing. The state stays Aiming until the arm has swung through,
    // so this flag tells a swing from plain aiming.
    ASSERT_TRUE(world.throwing);
    for (int i = 0; i < 10; ++i)
        game.Tick();
    const float swung = game.Hero1().rightArm->GetTransform().GetRotation();
    // Ten ticks at 2.5 degrees each.
    EXPECT_NEAR(swung, 25.0f, 0.01f);

    // A text with a known lifetime serves as a clock: it shows whether paused time reaches the
    // world.
    world.AddText(L"marker", Vec3(), 10, HZR_Color(), false, 1.0f, true);
    game.Pause();
    // One very long tick and many short ones, with a key held, must all leave the arm and the
    // marker untouched.
    game.Tick({}, 5000);
    for (int i = 0; i < 50; ++i)
        game.Tick({.left = true});
    EXPECT_EQ(game.Hero1().rightArm->GetTransform().GetRotation(), swung);
    EXPECT_EQ(game.FindText(L"marker")->lifetime, 1.0f);

    game.Pause();
    EXPECT_EQ(world.state, GameState::Aiming);
    game.Tick();
    // Exactly one tick has been taken off, so the five seconds and more spent in the pause are not
    // made up for afterwards.
    EXPECT_FLOAT_EQ(game.FindText(L"marker")->lifetime, 0.975f);
    // 11 steps done; the 36th releases the bunch.
    for (int i = 0; i < 24; ++i)
        game.Tick();
    EXPECT_EQ(world.state, GameState::Aiming);
    // 35 steps are done and the bunch is still in the hand, without any speed of its own.
    EXPECT_EQ(world.banana->GetVelocity(), Vec3());
    // Released, and already one flight step on.
    game.Tick();
    EXPECT_EQ(world.state, GameState::Flying);
    EXPECT_EQ(world.banana->GetVelocity().x, world.launchVelocity.x);
    // Gravity has acted for one tick, 20 times 0.025, while the sideways speed is still that of
    // the launch.
    EXPECT_FLOAT_EQ(world.banana->GetVelocity().y, world.launchVelocity.y - 0.5f);
}

TEST(Match, ResetDuringFlightStartsAFreshMatch)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(2);
    const Vec3 hand = game.Active().GetHandWorldPosition();
    game.AimAndRelease(hand.x + 10.0f, hand.y + 10.0f);
    // The reset must come while a bunch is in the air, so the test stops here if the flight was
    // not reached.
    ASSERT_TRUE(game.TickUntil(GameState::Flying));
    game.Tick();

    CGameWorld& world = game.World();
    // Reset works on the same world object, so the reference taken before it still holds for the
    // checks and ticks below.
    world.Reset();
    EXPECT_EQ(world.state, GameState::Idle);
    EXPECT_EQ(world.banana, nullptr);
    EXPECT_TRUE(world.playerOneTurn);
    EXPECT_EQ(game.Texts(), std::vector<std::wstring>{L"Tamblewick - Vexlor"});
    EXPECT_EQ(game.Hero1().bananas, 17);
    EXPECT_EQ(game.Hero1().GetTransform().GetTranslation(), world.hero1Start.GetTranslation());
    // Heroes begin with a downward speed, so the first ticks of a match bring them to the ground.
    EXPECT_EQ(game.Hero1().heroVelocity, Vec3(0.0f, -20.0f, 0.0f));
    EXPECT_EQ(game.Status().back(), L"Select Opponent and Press Start to Begin");
    // Reset alone starts nothing: the world waits in Idle until a start, however many ticks pass.
    for (int i = 0; i < 100; ++i)
        game.Tick();
    EXPECT_EQ(world.state, GameState::Idle);
}

TEST(Match, ResetDuringTheSwingEndsItSoTheNextThrowSwingsInFull)
{
    GameDriver game;
    game.Start();
    game.MoveAndLoad(1);
    const Vec3 hand = game.Active().GetHandWorldPosition();
    game.AimAndRelease(hand.x + 10.0f, hand.y);
    // One tick turns the arm by 2.5 degrees, so the new start finds a swing under way.
    game.Tick();
    CGameWorld& world = game.World();
    game.Start();
    EXPECT_FALSE(world.throwing);
    // 36 ticks would finish a swing that had survived the start and leave the arm at 90 degrees,
    // so 0 shows that it was ended and the arm put back.
    for (int i = 0; i < 36; ++i)
        game.Tick();
    EXPECT_EQ(game.Hero1().rightArm->GetTransform().GetRotation(), 0.0f);

    // The next match's first bunch leaves after a whole swing.
    game.Start();
    game.MoveAndLoad(1);
    game.AimAndRelease(hand.x + 10.0f, hand.y);
    // Had the arm kept its earlier 2.5 degrees, the 35th tick would already release the bunch;
    // still aiming here means a full 36 steps.
    for (int i = 0; i < 35; ++i)
        game.Tick();
    EXPECT_EQ(world.state, GameState::Aiming);
    game.Tick();
    EXPECT_EQ(world.state, GameState::Flying);
}

// Random levels play equal turns: each case gives the heroes one health
// each and plays turns from player 1's, H a hit of one banana, M a miss.
TEST(Match, RandomLevelsGiveTheSecondMoverItsReply)
{
    struct Case
    {
        const char* name;
        LevelKind level;
        int bananasTwo;
        const char* turns;
        GameState after;
        int winner;
    };
    // In HH both heroes end at 0, so neither wins and player 1 begins a new round. HHMH goes on
    // from there: player 1 misses, then player 2's hit takes player 1 to -1 against 0. In MH
    // player 2 has had the same number of turns when it hits, so no reply is due.
    const Case cases[] = {
        {"a classic knock-out ends at once", LevelKind::Classic, 17, "H", GameState::GameOver, 1},
        {"the reply misses", LevelKind::Random, 17, "HM", GameState::GameOver, 1},
        {"the reply levels: another round", LevelKind::Random, 17, "HH", GameState::TurnStart, 0},
        {"the next round decides on health left", LevelKind::Random, 17, "HHMH", GameState::GameOver, 2},
        {"the second mover's knock-out ends at once", LevelKind::Random, 17, "MH", GameState::GameOver, 2},
        {"no reply without bananas", LevelKind::Random, 0, "H", GameState::GameOver, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameDriver game;
        CGameWorld& world = game.World();
        world.Choose({c.level, 12, WindKind::Still});
        // Reset comes before the lines that set health and bananas, because it gives the heroes
        // their full stock again.
        world.Reset();
        game.Hero1().health = 1;
        game.Hero2().health = 1;
        game.Hero2().bananas = c.bananasTwo;
        game.Start();
        // Walks through the letters up to the string's closing zero; turn - c.turns is the index
        // of the turn in messages.
        for (const char* turn = c.turns; *turn != 0; ++turn)
        {
            // Stops a case whose match ended too early or is not ready for another turn, before a
            // turn is played in the wrong state.
            ASSERT_EQ(world.state, GameState::TurnStart) << "before turn " << turn - c.turns;
            // Chosen before the turn is played, as playerOneTurn may have changed by the time the
            // health is compared.
            CHero& target = world.playerOneTurn ? game.Hero2() : game.Hero1();
            const int before = target.health;
            if (*turn == 'H')
                game.PlayHittingTurn(1);
            else
                game.PlayMissingTurn();
            // Proves that the turn did what its letter says, so a wrong result below comes from
            // the rules and not from a throw that went astray.
            ASSERT_EQ(target.health, before - (*turn == 'H' ? 1 : 0)) << "turn " << turn - c.turns;
        }
        EXPECT_EQ(world.state, c.after);
        EXPECT_EQ(world.Winner(), c.winner);
        if (c.after == GameState::TurnStart)
        {
            EXPECT_TRUE(world.playerOneTurn) << "a new round begins with the first mover";
            EXPECT_EQ(game.Status().back(), L"Both heroes out on equal health: another round");
        }
        // Winner 0 means that nobody has won yet, and then there is no result text to look for.
        if (c.winner != 0)
        {
            EXPECT_EQ(game.Texts().back(), c.winner == 1 ? L"Player #1 Wins!" : L"Player #2 Wins!");
        }
    }
}

} // namespace

namespace
{

// Whose input moves the world, through a match played by the driver: the
// turn's player while it runs, paused or not, and player 1 around it, even
// when the match ended in player 2's turn.
TEST(Match, PlayerToMoveFollowsTheTurnAndIsPlayerOneAroundAMatch)
{
    GameDriver game;
    CGameWorld& world = game.World();
    struct Step
    {
        const char* name;
        std::function<void()> act;
        int expected;
    };
    // The steps share one game and run in order, each going on from where the last one stopped.
    // Pause is a toggle, so a step that plays on after a paused one first calls it again to
    // resume.
    const Step steps[] = {
        {"before the match", [] {}, 1},
        {"paused before the match", [&] { game.Pause(); }, 1},
        {"started",
         [&]
         {
             game.Pause();
             game.Start();
         },
         1},
        {"player 2's turn", [&] { game.PlayMissingTurn(); }, 2},
        {"paused in player 2's turn", [&] { game.Pause(); }, 2},
        {"player 2 wins in its turn",
         [&]
         {
             game.Pause();
             // Player 2 is to move here, so it is player 2 who hits and player 1 who misses. Three
             // hits of three take 7 down to -2.
             for (int round = 0; round < 3; ++round)
             {
                 game.PlayHittingTurn(3);
                 // After the winning hit no turn is left to play, so the miss is skipped.
                 if (world.state != GameState::GameOver)
                     game.PlayMissingTurn();
             }
             EXPECT_EQ(world.state, GameState::GameOver);
             // The turn flag still points to player 2 after its win, so PlayerToMove cannot go by
             // that flag alone: it must answer 1 once the match is over.
             EXPECT_FALSE(world.playerOneTurn);
         },
         1},
        {"paused after player 2 won", [&] { game.Pause(); }, 1},
    };
    for (const Step& step : steps)
    {
        step.act();
        // An expectation, not an assertion, so the later steps still run and report after a
        // failure.
        EXPECT_EQ(world.PlayerToMove(), step.expected) << step.name;
    }
}

} // namespace
