/*
 * Watches the whole application's events, picks out key presses aimed at a widget of this window
 * and maps Escape and the start keys to the supplied callbacks; returning true swallows the key,
 * returning false lets it travel on.
 */
#include "CWindowKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

CWindowKeys::CWindowKeys(QWidget& window, Window actions) : QObject(&window), window(window), actions(std::move(actions))
{
}

void CWindowKeys::Listen()
{
    // Qt calls the filter installed last first, so each call moves this one ahead of those added
    // to the application earlier.
    QCoreApplication::instance()->removeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
}

bool CWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || !widget || widget->window() != &window)
    {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad Enter carries the keypad modifier, so that one is tolerated; with Shift or Ctrl the
    // key passes through.
    if (key->modifiers() & ~Qt::KeypadModifier)
    {
        return false;
    }
    switch (key->key())
    {
    case Qt::Key_Escape:
        if (actions.dismiss && actions.dismiss())
        {
            return true;
        }
        if (actions.fullScreen())
        {
            // The window's placement leaves full screen.
            return false;
        }
        if (actions.matchRunning())
        {
            actions.pause();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (actions.fullScreen() && actions.canStart() && !key->isAutoRepeat())
        {
            actions.start();
            return true;
        }
        return false;
    default:
        return false;
    }
}
