#pragma once

#include "GameKey.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>

class QWidget;

// The keyboard as a 256-entry key table, read once per tick. Key events of
// the game keys are taken from the whole application while the window is
// active and never reach its controls, so a focused button or radio button
// cannot react to them. A key pressed and let go between two reads is down
// for the next read, so a tap shorter than a tick is never lost. While the
// window is not the active one every read finds all keys up, as does every
// read before Open.
class CKeyboardInput : public QObject
{
public:
    CKeyboardInput();
    ~CKeyboardInput() override;

    CKeyboardInput(const CKeyboardInput&) = delete;
    CKeyboardInput& operator=(const CKeyboardInput&) = delete;

    // Starts listening for the window's keys. False without an application
    // or a window.
    bool Open(QWidget* window);

    // Copies the keys' current state into keyState; false (and every key up)
    // when the keyboard is not open or the window is not active.
    bool Read();
    bool IsDown(GameKey key) const { return (keyState[key] & KeyDownBit) != 0; }

    std::array<std::uint8_t, 256> keyState{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True for events meant for the window or one of its children.
    bool BelongsToWindow(QObject* watched) const;
    void ReleaseAll();

    QPointer<QWidget> window;
    // What the key events have said so far; copied into keyState by Read.
    std::array<std::uint8_t, 256> liveState{};
    // Keys pressed since the last Read, released or not.
    std::array<std::uint8_t, 256> pressedSinceRead{};
};
