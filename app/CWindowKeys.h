#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The keys the window answers itself, before any control does. Escape never
// closes it (Exit and the close box do): it closes the key sheet when open,
// else full screen it leaves full screen, in a match it pauses or goes on,
// otherwise it does nothing. Full screen,
// where the Start button is out of sight, Enter or Space starts a match.
class CWindowKeys : public QObject
{
public:
    struct Window
    {
        std::function<bool()> fullScreen;
        // A match is under way (paused or not) and the player's own, not a replay.
        std::function<bool()> matchRunning;
        // Start can be pressed now (no match, no replay, no network match).
        std::function<bool()> canStart;
        std::function<void()> pause;
        std::function<void()> start;
        // Closes what lies over the views (the key sheet); false when nothing was open.
        std::function<bool()> dismiss;
    };

    CWindowKeys(QWidget& window, Window actions);
    // Hears the window's keys from now on, ahead of the game's keyboard
    // (which takes Enter and Space for itself): call after opening it.
    void Listen();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window;
    Window actions;
};
