#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

// A window that shows the frames presented into it. Swap chains hand each
// presented frame to their window through this interface.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    virtual void ShowFrame(const QImage& frame) = 0;
    // The frame differs from the one shown before only within the
    // rectangles (frame pixels), so only they need showing again.
    virtual void ShowFrameParts(const QImage& frame, const std::vector<QRect>& changed)
    {
        static_cast<void>(changed);
        ShowFrame(frame);
    }

    // Hands the frame to the window when it is a FrameSink; any other window
    // is only asked to repaint. Nothing for no window.
    static void Deliver(QWidget* window, const QImage& frame)
    {
        if (auto* sink = dynamic_cast<FrameSink*>(window))
        {
            sink->ShowFrame(frame);
        }
        else if (window)
        {
            window->update();
        }
    }
    static void Deliver(QWidget* window, const QImage& frame, const std::vector<QRect>& changed)
    {
        if (auto* sink = dynamic_cast<FrameSink*>(window))
        {
            sink->ShowFrameParts(frame, changed);
        }
        else if (window)
        {
            window->update();
        }
    }
};
