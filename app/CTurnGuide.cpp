/*
 * Words the turn line and the hints shown to the players, reading the world without changing it.
 * Indicator and Hint build their texts afresh from the current state on each call. AfterTick
 * compares the world with what it kept from the tick before, to see which steps the player here
 * has done, and counts them in the settings; a hint that has been used often enough is no longer
 * shown.
 */
#include "CTurnGuide.h"

#include "CGameSettings.h"
#include "CGameWorld.h"
#include "MatchEnding.h"

#include <cmath>

namespace
{
// Indexed by the value of HintStep, so the order must follow that enum.
const wchar_t* const hintTexts[] = {
    L"Press \u2190 \u2192 to walk, \u2191 jump, \u2193 drop (4 s), or Enter to skip",
    L"Space: add a banana (1\u20133); each one that hits costs 1 health",
    L"Hold the left button in this view to aim, release to throw",
    L"\u2190 \u2192 steer the bunch",
};
const wchar_t* const separator = L"  \u00b7  ";

// No banana in the world counts as an empty bunch.
int BunchOf(const CGameWorld& world)
{
    return world.banana ? world.banana->bunchSize : 0;
}
} // namespace

CTurnGuide::CTurnGuide(const CGameWorld& world, CGameSettings& settings) : world(world), settings(settings) {}

HZR_Color CTurnGuide::HeroColor(int player)
{
    return player == 1 ? HZR_Color::FromRGBA(90, 190, 255, 255) : HZR_Color::FromRGBA(255, 170, 40, 255);
}

const wchar_t* CTurnGuide::HintText(HintStep step)
{
    const int index = static_cast<int>(step);
    return index >= 0 && index < 4 ? hintTexts[index] : L"";
}

// While paused, the state underneath is in world.savedState; using it keeps the turn's texts in
// place during a pause.
int CTurnGuide::PlayedState() const
{
    return static_cast<int>(world.state == GameState::Paused ? world.savedState : world.state);
}

// A nonzero localPlayer is the hero played here: with 2 and player one's turn, true != false gives
// true. At 0 only the computer, as player two, counts as the other side.
bool CTurnGuide::OthersTurn() const
{
    if (localPlayer != 0)
    {
        return world.playerOneTurn != (localPlayer == 1);
    }
    return versusComputer && !world.playerOneTurn;
}

std::wstring CTurnGuide::Name(bool playerOne) const
{
    if (versusComputer)
    {
        return playerOne ? L"You" : L"Computer";
    }
    const std::wstring& name = names[playerOne ? 0 : 1];
    if (!name.empty())
    {
        return name;
    }
    return playerOne ? L"Player 1" : L"Player 2";
}

// Differs from Name in the wording for the match's ending: "The computer" rather than "Computer",
// and "You" for the hero played here even if that player has a name.
std::wstring CTurnGuide::EndName(bool playerOne) const
{
    if (versusComputer && !playerOne)
    {
        return L"The computer";
    }
    if (localPlayer != 0 && playerOne == (localPlayer == 1))
    {
        return L"You";
    }
    return Name(playerOne);
}

std::wstring CTurnGuide::Who(bool playerOne) const
{
    // Both machines show the same turn; this marks which hero is played here.
    const bool here = localPlayer != 0 && playerOne == (localPlayer == 1);
    return here ? Name(playerOne) + L" (you)" : Name(playerOne);
}

// The cases go by precedence: a link note hides all else, then come the idle and game-over texts,
// and only then the running turn.
CTurnGuide::Line CTurnGuide::Indicator() const
{
    const HZR_Color neutral = HZR_Color::FromRGBA(255, 255, 255, 255);
    if (!linkNote.empty())
    {
        return {linkNote, neutral};
    }
    const auto played = static_cast<GameState>(PlayedState());
    if (played == GameState::Idle)
    {
        const std::wstring begin = fullScreen ? L"Press Enter or Space to begin" : L"Press Start to begin";
        return {endNote.empty() ? begin : endNote + separator + begin, neutral};
    }
    if (played == GameState::GameOver)
    {
        const MatchEnding ending = EndingOf(world, [this](bool playerOne) { return EndName(playerOne); });
        std::wstring result;
        // Without a reason there is nothing to say about who won, so the text stays general.
        if (ending.reason.empty())
        {
            result = L"Game over";
        }
        else if (ending.winner == 0)
        {
            result = ending.reason;
        }
        else if (versusComputer)
        {
            result = ending.winner == 1 ? L"You win!" : L"The computer wins";
        }
        else
        {
            result = localPlayer == ending.winner ? std::wstring(L"You win!")
                                                  : Name(ending.winner == 1) + L" wins!";
        }
        const std::wstring health = L"health " + ending.score;
        // With no winner the reason is already the headline, so the second part holds only the
        // health.
        return {result, ending.winner == 0 ? neutral : HeroColor(ending.winner),
                ending.winner == 0 ? health : ending.reason + separator + health};
    }
    std::wstring step;
    switch (played)
    {
    case GameState::TurnStart:
        step = L"Move 4 s";
        break;
    case GameState::Moving:
    {
        // Rounded up, so 3.2 s left shows as 4 and 0 appears only when the time is up.
        const int seconds = world.countdown > 0.0f ? static_cast<int>(std::ceil(world.countdown)) : 0;
        step = L"Move " + std::to_wstring(seconds) + L" s";
        break;
    }
    case GameState::Aiming:
        step = world.throwing ? L"Throwing" : L"Load and aim";
        break;
    default:
        step = L"In flight";
        break;
    }
    std::wstring text = Who(world.playerOneTurn) + separator + step;
    if (BunchOf(world) > 0)
    {
        // One side must be a std::wstring, as two plain character pointers cannot be added.
        text += separator + std::wstring(L"Bunch ") + std::to_wstring(BunchOf(world));
    }
    // Asks the world itself, since played already looks through the pause.
    if (world.state == GameState::Paused)
    {
        text += separator + std::wstring(L"Paused");
    }
    return {text, HeroColor(world.playerOneTurn ? 1 : 2)};
}

CTurnGuide::HintStep CTurnGuide::CurrentHintStep() const
{
    switch (static_cast<GameState>(PlayedState()))
    {
    case GameState::TurnStart:
    case GameState::Moving:
        return HintStep::Move;
    case GameState::Aiming:
        // Once the throw is under way there is nothing left to load or aim.
        if (world.throwing)
        {
            return HintStep::None;
        }
        return BunchOf(world) == 0 ? HintStep::Load : HintStep::Aim;
    case GameState::Flying:
        return HintStep::Steer;
    default:
        return HintStep::None;
    }
}

std::wstring CTurnGuide::Hint() const
{
    const HintStep step = CurrentHintStep();
    // Hints stay away in the other side's turn, while a link note is up and once the step has been
    // done often enough.
    if (step == HintStep::None || OthersTurn() || !linkNote.empty() ||
        settings.HintUses(static_cast<int>(step)) >= usesBeforeRetiring)
    {
        return {};
    }
    return HintText(step);
}

void CTurnGuide::Used(HintStep step)
{
    const int index = static_cast<int>(step);
    settings.SetHintUses(index, settings.HintUses(index) + 1);
}

// Runs after each tick and finds finished steps from changes since the tick before. It must see
// the ticks in order, or a change is missed or credited to the wrong turn.
void CTurnGuide::AfterTick()
{
    const int state = static_cast<int>(world.state);
    const int bunch = BunchOf(world);
    // A step counts as done by the player whose turn it was when it was done.
    if (lastOwnTurn)
    {
        const auto was = static_cast<GameState>(lastState);
        const auto now = world.state;
        // Going to Paused is not going to Aiming, so a pause while walking counts nothing.
        if ((was == GameState::TurnStart || was == GameState::Moving) && now == GameState::Aiming)
        {
            Used(HintStep::Move);
        }
        // Counts once per tick in which the bunch grew: going from 1 to 3 banana by banana gives
        // two uses.
        if (was == GameState::Aiming && bunch > lastBunch)
        {
            Used(HintStep::Load);
        }
        // Only the tick in which the throw starts counts, not the later ones of the same throw.
        if (was == GameState::Aiming && world.throwing && !lastThrowing)
        {
            Used(HintStep::Aim);
        }
        // Each flight that ends counts, whether or not the bunch was steered.
        if (was == GameState::Flying && now != GameState::Flying && now != GameState::Paused)
        {
            Used(HintStep::Steer);
        }
    }
    // Nothing is kept while paused, so the first tick after a pause is compared with the last one
    // before it. The turn's owner is stored last, so the tick that passes the turn on still
    // credits the player who acted.
    if (world.state != GameState::Paused)
    {
        lastState = state;
        lastBunch = bunch;
        lastThrowing = world.throwing;
        lastOwnTurn = !OthersTurn();
    }
}

// Hint compares these counts with its limit, so setting them to zero starts each step's count
// afresh.
void CTurnGuide::ShowHintsAgain()
{
    for (int step = 0; step < CGameSettings::hintSteps; ++step)
    {
        settings.SetHintUses(step, 0);
    }
}

// True as soon as one step is still below the limit, even if its hint is not due in the current
// state.
bool CTurnGuide::HintsLeft() const
{
    for (int step = 0; step < CGameSettings::hintSteps; ++step)
    {
        if (settings.HintUses(step) < usesBeforeRetiring)
        {
            return true;
        }
    }
    return false;
}
