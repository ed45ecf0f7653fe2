#include "HZRMFC_UIWindow.h"

#include "HZR_IWindowHandler.h"
#include "MessageBox.h"
#include "WindowRef.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
QWidget* FindControl(QWidget* parent, int id)
{
    if (!parent)
    {
        return nullptr;
    }
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
    {
        const QVariant value = child->property(HZRMFC_UIWindow::controlIdProperty);
        if (value.isValid() && value.toInt() == id)
        {
            return child;
        }
    }
    return nullptr;
}

std::uint32_t ButtonFlag(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::LeftButton:
        return MouseFlagLeft;
    case Qt::RightButton:
        return MouseFlagRight;
    case Qt::MiddleButton:
        return MouseFlagMiddle;
    default:
        return 0;
    }
}
} // namespace

HZRMFC_UIWindow::HZRMFC_UIWindow(bool suppressPaintDraw) : suppressPaintDraw(suppressPaintDraw)
{
    // Moves without a button reach the handler too, as they would anywhere.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

HZRMFC_UIWindow::~HZRMFC_UIWindow() = default;

bool HZRMFC_UIWindow::ReplaceDialogControl(QWidget* parent, int id)
{
    QWidget* control = FindControl(parent, id);
    if (!control)
    {
        return false;
    }
    const QRect rectangle = control->geometry();
    const QSizePolicy policy = control->sizePolicy();
    // The placeholder goes first, so a failed creation leaves neither.
    delete control;

    setParent(parent);
    if (parentWidget() != parent)
    {
        ShowMessageBox(parent, L"HZRMFC_UIWindow creation failed!", L"HZRMFC_UIWindow::ReplaceDialogControl",
                       MessageIcon::Error);
        return false;
    }
    setSizePolicy(policy);
    setGeometry(rectangle);
    setProperty(controlIdProperty, id);
    created = true;
    show();
    raise();
    return true;
}

bool HZRMFC_UIWindow::AttachViewport(HZR_IWindowHandler* newHandler)
{
    if (newHandler == handler)
    {
        return true;
    }
    if (created)
    {
        if (handler)
        {
            handler->DetachFromWindow();
            handler = nullptr;
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        }
        if (!newHandler->AttachToWindow(WindowRef(this)))
        {
            ShowMessageBox(this, L"Error attaching viewport to window!", L"HZRMFC_UIWindow::AttachViewport",
                           MessageIcon::Error);
            return false;
        }
        // The handler's frames cover the whole window: no background to erase.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    handler = newHandler;
    return true;
}

void HZRMFC_UIWindow::ShowFrameParts(const QImage& shown, const std::vector<QRect>& changed)
{
    frame = shown;
    if (painting)
    {
        return;
    }
    // Frame pixels to window coordinates, rounded outwards.
    const double ratio = devicePixelRatioF();
    for (const QRect& part : changed)
    {
        const int left = int(std::floor(part.left() / ratio));
        const int top = int(std::floor(part.top() / ratio));
        const int right = int(std::ceil((part.right() + 1) / ratio));
        const int bottom = int(std::ceil((part.bottom() + 1) / ratio));
        update(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    }
}

void HZRMFC_UIWindow::ShowFrame(const QImage& shown)
{
    frame = shown;
    // A frame presented while painting is drawn by that paint; asking for
    // another would paint forever.
    if (!painting)
    {
        update();
    }
}

std::uint32_t HZRMFC_UIWindow::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t flags = 0;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    {
        if (buttons & button)
        {
            flags |= ButtonFlag(button);
        }
    }
    if (modifiers & Qt::ShiftModifier)
    {
        flags |= MouseFlagShift;
    }
    if (modifiers & Qt::ControlModifier)
    {
        flags |= MouseFlagControl;
    }
    return flags;
}

void HZRMFC_UIWindow::paintEvent(QPaintEvent* event)
{
    if (handler && !suppressPaintDraw)
    {
        painting = true;
        handler->DrawView();
        painting = false;
    }
    QPainter painter(this);
    if (!handler)
    {
        PaintPlaceholder(painter);
        return;
    }
    if (frame.isNull())
    {
        painter.fillRect(rect(), QColor(0xCC, 0xCC, 0xCC));
        return;
    }
    // Only the parts asked for: the rest of the window already shows them.
    const double across = double(frame.width()) / std::max(1, width());
    const double down = double(frame.height()) / std::max(1, height());
    for (const QRect& part : event->region())
    {
        const QRectF source(part.left() * across, part.top() * down, part.width() * across,
                            part.height() * down);
        painter.drawImage(QRectF(part), frame, source);
    }
}

void HZRMFC_UIWindow::PaintPlaceholder(QPainter& painter)
{
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                     QStringLiteral("No Graphics Handler Attached"));
}

// Qt keeps sending the mouse to the window that got the press until every
// button is up, also outside it: that is the capture.
void HZRMFC_UIWindow::mousePressEvent(QMouseEvent* event)
{
    if (!handler)
    {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    handler->OnMouseButton(true, MouseFlags(event->buttons(), event->modifiers()), at.x(), at.y());
}

void HZRMFC_UIWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!handler)
    {
        event->ignore();
        return;
    }
    // The released button is no longer among the held ones: set its bit so
    // the handler can tell which one went up.
    const std::uint32_t flags =
        MouseFlags(event->buttons(), event->modifiers()) | ButtonFlag(event->button());
    const QPoint at = event->position().toPoint();
    handler->OnMouseButton(false, flags, at.x(), at.y());
}

void HZRMFC_UIWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!handler)
    {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    handler->OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), at.x(), at.y());
}

// The second press of a double click is not passed on: the handler sees
// down, up, up.
void HZRMFC_UIWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
