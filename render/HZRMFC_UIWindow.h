#pragma once

#include "FrameSink.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class HZR_IWindowHandler;

// The child window that hosts one view: it takes the place of a placeholder
// control of the dialog and passes mouse input (and, unless suppressed,
// painting) to the attached handler. It shows the frames presented into it.
class HZRMFC_UIWindow : public QWidget, public FrameSink
{
public:
    // The dynamic property that carries a control's id.
    static constexpr const char* controlIdProperty = "controlId";

    explicit HZRMFC_UIWindow(bool suppressPaintDraw);
    ~HZRMFC_UIWindow() override;

    // Puts this window in place of the parent's child control with that id
    // (found by controlIdProperty): same rectangle, same id. False when there
    // is no such control.
    bool ReplaceDialogControl(QWidget* parent, int id);
    // Detaches the previous handler and attaches this one; on failure a
    // message box, and no handler is left attached.
    bool AttachViewport(HZR_IWindowHandler* handler);

    HZR_IWindowHandler* GetHandler() const { return handler; }
    bool HasWindow() const { return created; }

    void ShowFrame(const QImage& frame) override;
    // Repaints only the changed parts.
    void ShowFrameParts(const QImage& frame, const std::vector<QRect>& changed) override;
    const QImage& LastShownFrame() const { return frame; }

    // Key-state flags of a mouse event (left 0x1, right 0x2, shift 0x4,
    // control 0x8, middle 0x10).
    static std::uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PaintPlaceholder(QPainter& painter);

    HZR_IWindowHandler* handler = nullptr;
    bool suppressPaintDraw;
    // Set once the window has taken a control's place.
    bool created = false;
    bool painting = false;
    QImage frame;
};
