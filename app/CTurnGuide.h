#pragma once

#include "HZR_Color.h"

#include <array>
#include <string>

class CGameSettings;
class CGameWorld;

// What a player reads during a match: whose turn, which step and the bunch
// (the indicator), what to press now (the hint) and the result at the end.
// It only reads the world; the dialog tells it about every tick.
class CTurnGuide
{
public:
    // The steps a hint is shown for, in the order of a turn.
    enum class HintStep
    {
        Move = 0,
        Load = 1,
        Aim = 2,
        Steer = 3,
        None = 4,
    };
    // A hint is shown until its step has been done this often.
    static constexpr int usesBeforeRetiring = 3;

    // Uses are read from and written to the settings.
    CTurnGuide(const CGameWorld& world, CGameSettings& settings);

    // Player 2 is the computer in the running match.
    void SetComputerOpponent(bool computer) { versusComputer = computer; }
    bool ComputerOpponent() const { return versusComputer; }
    // In a network match, the player (1 or 2) at this machine: hints are
    // shown and counted only in that player's turns, and the indicator
    // marks them. 0 when both share it.
    void SetLocalPlayer(int player) { localPlayer = player; }
    // The players' names where they have them (a network match); empty for
    // "Player 1" and "Player 2".
    void SetNames(std::wstring one, std::wstring two)
    {
        names[0] = std::move(one);
        names[1] = std::move(two);
    }
    // Why the last network match ended ("Player 2 left"), shown between
    // matches until the next begins; empty for none.
    void SetEndNote(std::wstring note) { endNote = std::move(note); }
    // The network link's state while the match cannot go on ("Waiting for
    // Player 2 \u2014 reconnecting (25 s)"): it takes the indicator's place and
    // no hint shows, as nobody can play. Empty while the link serves.
    void SetLinkNote(std::wstring note) { linkNote = std::move(note); }
    // After each tick: counts the steps the player has just done.
    void AfterTick();
    // F1: every hint shows again until its step is done a few times more.
    void ShowHintsAgain();
    // Some hint has not retired yet.
    bool HintsLeft() const;
    // Full screen hides the Start button: the idle line names the keys that start.
    void SetFullScreen(bool full) { fullScreen = full; }

    struct Line
    {
        std::wstring text;
        HZR_Color color;
        // A second, smaller line: at the end, why and the health left.
        std::wstring detail{};
    };
    // Whose turn and the step, or the result; in the turn's hero's colour.
    Line Indicator() const;
    HintStep CurrentHintStep() const;
    // The hint to show now; empty when retired, in the computer's or the
    // remote player's turn, or outside a player's step.
    std::wstring Hint() const;
    static const wchar_t* HintText(HintStep step);
    // The colour that marks a hero (1 or 2) in the overlay and the indicator.
    static HZR_Color HeroColor(int player);

private:
    // The state the match is in, through a pause.
    int PlayedState() const;
    // The turn belongs to no one at this keyboard.
    bool OthersTurn() const;
    // A player as the indicator names them: the name, or "Player 1" and
    // "Player 2", or "You" and "Computer"; Who adds "(you)" to the player
    // at this machine in a network match.
    std::wstring Name(bool playerOne) const;
    std::wstring Who(bool playerOne) const;
    // As the end line names a player: "You" at this machine, "The computer".
    std::wstring EndName(bool playerOne) const;
    void Used(HintStep step);

    const CGameWorld& world;
    CGameSettings& settings;
    bool versusComputer = false;
    bool fullScreen = false;
    int localPlayer = 0;
    std::wstring names[2];
    std::wstring endNote;
    std::wstring linkNote;
    // What the previous tick ended in.
    int lastState = 0;
    int lastBunch = 0;
    bool lastThrowing = false;
    bool lastOwnTurn = true;
};
