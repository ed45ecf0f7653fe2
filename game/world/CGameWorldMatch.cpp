#include "CGameWorld.h"

#include "CArm.h"
#include "GameConstants.h"

#include <memory>

namespace
{

// Announcements sit above the level, in the world view.
const Vec3 kBannerPosition(0.0f, 30.0f, 0.0f);

const wchar_t* const kMovementText = L"Movement Time Remaining:";
const wchar_t* const kDigits[] = {L"1", L"2", L"3", L"4", L"5", L"6"};

const wchar_t* DigitText(int value)
{
    return value >= 1 && value <= 6 ? kDigits[value - 1] : L"";
}

bool IsCountdownText(const wchar_t* text)
{
    if (text == kMovementText)
        return true;
    for (const wchar_t* digit : kDigits)
    {
        if (text == digit)
            return true;
    }
    return false;
}

} // namespace

void CGameWorld::Reset()
{
    state = GameState::Idle;
    hero1->ResetForMatch();
    hero2->ResetForMatch();
    banana.reset();
    // A swing cut short by the reset must not carry into the next match.
    throwing = false;
    HideAimMarker();
    playerOneTurn = true;
    windTurn = 0;
    Say(L"Select Opponent and Press Start to Begin");
    hero1->SetTransform(hero1Start);
    hero2->SetTransform(hero2Start);
    for (int i = texts.Count() - 1; i >= 0; --i)
        texts.RemoveAt(i);
    // Texts do not age in Idle: the title stays until the first ticks after Start.
    AddText(L"Tamblewick - Vexlor", kBannerPosition, 50, HZR_Color::FromRGBA(255, 255, 0, 0), false, 0.01f,
            false);
}

void CGameWorld::StartOrReset()
{
    if (MatchRunning())
        Reset();
    else
        state = GameState::TurnStart;
}

bool CGameWorld::MatchRunning() const
{
    const GameState running = state == GameState::Paused ? savedState : state;
    return running != GameState::Idle;
}

int CGameWorld::PlayerToMove() const
{
    const GameState running = state == GameState::Paused ? savedState : state;
    if (running == GameState::Idle || running == GameState::GameOver)
        return 1;
    return playerOneTurn ? 1 : 2;
}

void CGameWorld::TogglePause()
{
    if (state == GameState::Paused)
    {
        state = savedState;
        return;
    }
    savedState = state;
    state = GameState::Paused;
}

void CGameWorld::BeginMoving()
{
    if (state != GameState::TurnStart)
        return;
    StartMoveCountdown();
    state = GameState::Moving;
}

bool CGameWorld::SkipMove()
{
    if (state != GameState::TurnStart && state != GameState::Moving)
        return false;
    // A countdown cut short takes its banner and digits along.
    if (state == GameState::Moving)
    {
        for (int i = texts.Count() - 1; i >= 0; --i)
        {
            if (IsCountdownText(texts.Get(i)->text))
                texts.RemoveAt(i);
        }
    }
    state = GameState::Aiming;
    return true;
}

void CGameWorld::StartMoveCountdown()
{
    AddText(kMovementText, kBannerPosition, 50, HZR_Color::FromRGBA(0, 255, 0, 0), false, 5.0f, false);
    countdown = kMovementSeconds;
    countdownShown = static_cast<std::int32_t>(kMovementSeconds);
}

bool CGameWorld::RunCountdown(float dt)
{
    if (countdown < 0.0f)
    {
        state = GameState::Aiming;
        return true;
    }
    // One digit per tick at most: after a long tick the digits catch up one by one.
    if (static_cast<std::int32_t>(countdown) != countdownShown)
    {
        AddText(DigitText(countdownShown), Vec3(100.0f, 30.0f, 0.0f), 100,
                HZR_Color::FromRGBA(0, 255, 0, 255), false, 0.8f, false);
        countdownShown -= 1;
    }
    countdown -= dt;
    return false;
}

void CGameWorld::NextTurn()
{
    ResetThrowingArm();
    state = GameState::TurnStart;
    // A player without bananas could never end a turn; while the other still
    // has some, the other moves again.
    const CHero* next = playerOneTurn ? hero2.get() : hero1.get();
    const bool nextCanThrow = next->bananas > 0 || ActiveHero()->bananas <= 0;
    if (nextCanThrow)
        playerOneTurn = !playerOneTurn;
    ++windTurn;
    CloseUpOnActiveHero();
    if (hero1->bananas <= 0 && hero2->bananas <= 0)
    {
        // "Draw" stands alone.
        EndMatch();
        return;
    }
    // Only a Random level's equal turns go on with a hero out.
    if (hero1->health <= 0 || hero2->health <= 0)
    {
        if (windTurn % 2 == 0)
            Say(L"Both heroes out on equal health: another round");
        else
            Say(playerOneTurn ? L"Knocked out: Player #1 has the reply turn"
                              : L"Knocked out: Player #2 has the reply turn");
    }
    AddText(playerOneTurn ? L"Player #1's Turn" : L"Player #2's Turn", kBannerPosition, 50,
            HZR_Color::FromRGBA(0, 255, 0, 255), false, 1.0f, false);
}

void CGameWorld::EndMatch()
{
    state = GameState::GameOver;
    const HZR_Color red = HZR_Color::FromRGBA(255, 0, 0, 255);
    // Texts do not age in GameOver: the result stays until Reset.
    const int winner = Winner();
    if (winner == 2)
        AddText(L"Player #2 Wins!", kBannerPosition, 50, red, false, 0.2f, false);
    else if (winner == 1)
        AddText(L"Player #1 Wins!", kBannerPosition, 50, red, false, 0.2f, false);
    else if (hero1->bananas <= 0 && hero2->bananas <= 0)
        AddText(L"Draw", kBannerPosition, 75, red, false, 0.2f, false);
    Say(L"Game Over! Press Reset to Play Again.");
}

int CGameWorld::Winner() const
{
    const int one = hero1->health;
    const int two = hero2->health;
    if (one > 0 && two > 0)
        return 0;
    if (choices.level != LevelKind::Random)
        return one <= 0 ? 2 : 1;
    // Both out after equal turns: the one with more health left.
    return one == two ? 0 : one > two ? 1 : 2;
}

bool CGameWorld::KnockOutDecides() const
{
    if (choices.level != LevelKind::Random)
        return true;
    // Turns alternate from the first mover's (turn 0) as long as both have
    // bananas; one without bananas has no reply to wait for.
    const CHero* other = playerOneTurn ? hero2.get() : hero1.get();
    if (windTurn % 2 == 0 && other->bananas > 0)
        return false;
    return Winner() != 0 || (hero1->bananas <= 0 && hero2->bananas <= 0);
}

void CGameWorld::ResetThrowingArm()
{
    HZR_Transform arm = ActiveHero()->rightArm->GetTransform();
    arm.SetRotation(0.0f);
    ActiveHero()->rightArm->SetTransform(arm);
}

void CGameWorld::AddText(const wchar_t* text, const Vec3& position, int size, HZR_Color color,
                         bool inEditorView, float lifetime, bool drifts)
{
    auto record =
        std::make_unique<CGameText>(CGameText{lifetime, text, position, size, color, inEditorView, drifts});
    texts.Add(record.get());
    record.release();
}

void CGameWorld::UpdateTexts(float dt)
{
    // From the end, so removals leave the indices still to visit valid.
    for (int i = texts.Count() - 1; i >= 0; --i)
    {
        CGameText* text = texts.Get(i);
        text->lifetime -= dt;
        if (text->lifetime < 0.0f)
            texts.RemoveAt(i);
        else if (text->drifts)
            text->position.y += dt * 10.0f;
    }
}
