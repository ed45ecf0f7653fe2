#pragma once

#include <QPointer>
#include <QWidget>

// A weak reference to a window: it knows when its window is gone.
class WindowRef
{
public:
    WindowRef() = default;
    explicit WindowRef(QWidget* widget);

    bool IsAlive() const;
    QWidget* Widget() const;
    // Client-area size in pixels; 0 x 0 when the window is gone.
    int ClientWidth() const;
    int ClientHeight() const;

    bool operator==(const WindowRef& other) const;

private:
    QPointer<QWidget> widget;
};
