#pragma once

#include <QImage>
#include <QWidget>

// A window that shows the frames presented into it. Swap chains hand each
// presented frame to their window through this interface.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    virtual void ShowFrame(const QImage& frame) = 0;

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
};
