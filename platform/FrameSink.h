#pragma once

class QImage;

// A window that shows the frames presented into it. Swap chains hand each
// presented frame to their window through this interface.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    virtual void ShowFrame(const QImage& frame) = 0;
};
