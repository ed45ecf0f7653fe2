/*
 * Turns the application's key events into a table that the game reads once per tick. The event
 * filter records each game key in liveState and a press in pressedSinceRead as well; Read merges
 * both into keyState and then empties only the second. Open has to come first, since without a
 * window Read fails with all keys up. Losing the focus clears everything held, because the
 * matching release would go elsewhere.
 */
#include "CKeyboardInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <optional>

namespace
{
std::optional<GameKey> ToGameKey(int qtKey)
{
    switch (qtKey)
    {
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Space:
        return KeySpace;
    case Qt::Key_Return:
        return KeyReturn;
    case Qt::Key_Enter:
        return KeyNumpadEnter;
    default:
        return std::nullopt;
    }
}
} // namespace

CKeyboardInput::CKeyboardInput() = default;

CKeyboardInput::~CKeyboardInput() = default;

bool CKeyboardInput::Open(QWidget* target)
{
    if (!target || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        return false;
    }
    // window is null before the first Open and again once its widget is destroyed. With a living
    // window the filter is already in place and only the target changes.
    if (!window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    window = target;
    ReleaseAll();
    return true;
}

bool CKeyboardInput::Read()
{
    if (!window || !window->isActiveWindow())
    {
        // A key let go while another window had the focus never reports its
        // release here: forget everything held.
        ReleaseAll();
        keyState.fill(0);
        return false;
    }
    for (std::size_t i = 0; i < keyState.size(); ++i)
    {
        keyState[i] = liveState[i] | pressedSinceRead[i];
    }
    // A tap is handed out once; a key still held stays down through liveState.
    pressedSinceRead.fill(0);
    return true;
}

bool CKeyboardInput::BelongsToWindow(QObject* watched) const
{
    // Objects that are no widgets fail here, and so does a separate dialog, which is its own
    // window().
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && window && widget->window() == window.data();
}

void CKeyboardInput::ReleaseAll()
{
    liveState.fill(0);
    pressedSinceRead.fill(0);
}

bool CKeyboardInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const std::optional<GameKey> key = ToGameKey(keyEvent->key());
        if (!key || !BelongsToWindow(watched))
        {
            break;
        }
        // Repeats, and keys in an inactive window, change no state but are still swallowed below.
        if (!keyEvent->isAutoRepeat() && window->isActiveWindow())
        {
            const bool press = event->type() == QEvent::KeyPress;
            liveState[*key] = press ? KeyDownBit : 0;
            if (press)
            {
                pressedSinceRead[*key] = KeyDownBit;
            }
        }
        // Swallowed: the game keys never press a button or move the focus.
        return true;
    }
    case QEvent::WindowDeactivate:
        if (watched == window.data())
        {
            ReleaseAll();
        }
        break;
    case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        {
            ReleaseAll();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
