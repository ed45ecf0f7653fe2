#pragma once

#include <functional>
#include <string>

class CGameWorld;

// Health as the window shows it: a last bunch can take more than is left,
// and a count below nothing reads as a fault.
int ShownHealth(int health);

// How a finished match ended, as the end line says it.
struct MatchEnding
{
    // 1 or 2; 0 for a draw.
    int winner = 0;
    // Why it ended, the players named by the name given ("Player 2 has no
    // health left"); empty while the match goes on.
    std::wstring reason;
    // Health left, player 1's first ("3 to 0").
    std::wstring score;
};

// The first way of ending the world's state matches, in the order the
// game decides them. The name is asked for a player (true: player 1);
// "You" takes "have".
MatchEnding EndingOf(const CGameWorld& world, const std::function<std::wstring(bool playerOne)>& name);
