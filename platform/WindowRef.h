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
    // The client area in the screen's own pixels: more than one per client
    // pixel on a scaled (HiDPI) screen. 0 x 0 when the window is gone.
    int PixelWidth() const;
    int PixelHeight() const;
    // Screen pixels per client pixel; 1 when the window is gone.
    double PixelRatio() const;

    bool operator==(const WindowRef& other) const;

private:
    QPointer<QWidget> widget;
};
