#pragma once

// Plays the dialog's ticks in place of the players (a replay): while one is
// set, the keyboard, the buttons and any command source give no input.
class CTickDriver
{
public:
    virtual ~CTickDriver() = default;
    // Applies this timer tick's game ticks (none, one or several).
    virtual void PlayTick() = 0;
};
