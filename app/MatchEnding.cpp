/*
 * Works out how a match ended from the world's state. EndingOf walks a table of endings, each a
 * test paired with a function that words the reason, and takes the first whose test holds. Rows
 * therefore rely on those above them, and specific cases must come before general ones.
 */
#include "MatchEnding.h"

#include "CGameWorld.h"

#include <algorithm>

namespace
{
using Namer = std::function<std::wstring(bool playerOne)>;

// "You" becomes "You have", "Player 2" becomes "Player 2 has".
std::wstring Has(const std::wstring& name)
{
    return name + (name == L"You" ? L" have" : L" has");
}

bool BothOut(const CGameWorld& world)
{
    return world.hero1->health <= 0 && world.hero2->health <= 0;
}

// Every way a match can end, in the order they are told apart: a new rule is a new row.
struct Way
{
    bool (*holds)(const CGameWorld& world);
    std::wstring (*reason)(const CGameWorld& world, const Namer& name);
};

// The first row names the winner, the second the loser: with Winner() at 2, name(true) gives
// player 1, who has no health left. The third can assume there is no winner, as the rows above
// took those cases.
const Way ways[] = {
    {[](const CGameWorld& world) { return world.Winner() != 0 && BothOut(world); },
     [](const CGameWorld& world, const Namer& name)
     {
         return L"Both are out; " + Has(name(world.Winner() == 1)) + L" more health left";
     }},
    {[](const CGameWorld& world) { return world.Winner() != 0; },
     [](const CGameWorld& world, const Namer& name)
     {
         return Has(name(world.Winner() == 2)) + L" no health left";
     }},
    {[](const CGameWorld& world) { return BothOut(world); },
     [](const CGameWorld&, const Namer&)
     {
         return std::wstring(L"Both are out on equal health \u2014 draw");
     }},
    {[](const CGameWorld& world) { return world.hero1->bananas <= 0 && world.hero2->bananas <= 0; },
     [](const CGameWorld&, const Namer&)
     {
         return std::wstring(L"Both are out of bananas \u2014 draw");
     }},
};
} // namespace

int ShownHealth(int health)
{
    return std::max(health, 0);
}

MatchEnding EndingOf(const CGameWorld& world, const std::function<std::wstring(bool playerOne)>& name)
{
    MatchEnding ending;
    // Filled in even while the match goes on; healths of 3 and -1 read "3 to 0".
    ending.score = std::to_wstring(ShownHealth(world.hero1->health)) + L" to " +
                   std::to_wstring(ShownHealth(world.hero2->health));
    const auto way =
        std::find_if(std::begin(ways), std::end(ways), [&](const Way& w) { return w.holds(world); });
    // With no matching row the winner stays 0, as in a draw; the empty reason tells the two apart.
    if (way != std::end(ways))
    {
        ending.winner = world.Winner();
        ending.reason = way->reason(world, name);
    }
    return ending;
}
