#pragma once

#include <QKeyCombination>

#include <vector>

// Every key and mouse action a player has in the window: the one list the
// key sheet shows, and the one a test holds against the keys the window takes.
struct KeyRow
{
    // The part of the game the row belongs to ("Your turn", "The window", ...).
    const char* section;
    // The keys as the sheet prints them.
    const char* keys;
    const char* what;
    // The keys this row stands for; none for the mouse.
    std::vector<QKeyCombination> codes;
};

const std::vector<KeyRow>& KeyRows();
