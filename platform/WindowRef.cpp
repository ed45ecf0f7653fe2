/*
 * Answers size and liveness questions about a widget through a QPointer, which Qt nulls when the
 * widget is destroyed; the size queries test it each time and fall back to 0.
 */
#include "WindowRef.h"

#include <cmath>

WindowRef::WindowRef(QWidget* widget) : widget(widget) {}

bool WindowRef::IsAlive() const
{
    return !widget.isNull();
}

QWidget* WindowRef::Widget() const
{
    return widget.data();
}

int WindowRef::ClientWidth() const
{
    return widget.isNull() ? 0 : widget->width();
}

int WindowRef::ClientHeight() const
{
    return widget.isNull() ? 0 : widget->height();
}

int WindowRef::PixelWidth() const
{
    // Rounded to nearest: 101 client pixels at ratio 1.5 make 152.
    return static_cast<int>(std::lround(ClientWidth() * PixelRatio()));
}

int WindowRef::PixelHeight() const
{
    return static_cast<int>(std::lround(ClientHeight() * PixelRatio()));
}

double WindowRef::PixelRatio() const
{
    return widget.isNull() ? 1.0 : widget->devicePixelRatioF();
}

bool WindowRef::operator==(const WindowRef& other) const
{
    return widget.data() == other.widget.data();
}
