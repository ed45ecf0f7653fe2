#include "WindowRef.h"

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

bool WindowRef::operator==(const WindowRef& other) const
{
    return widget.data() == other.widget.data();
}
