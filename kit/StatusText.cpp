#include "StatusText.h"

namespace
{

std::function<void(const std::wstring&)>& Sink()
{
    static std::function<void(const std::wstring&)> sink;
    return sink;
}

int& MuteDepth()
{
    static int depth = 0;
    return depth;
}

} // namespace

void SetStatusText(const std::wstring& text)
{
    if (MuteDepth() > 0)
        return;
    if (const auto& sink = Sink())
        sink(text);
}

void SetStatusSink(std::function<void(const std::wstring&)> sink)
{
    Sink() = std::move(sink);
}

StatusTextMute::StatusTextMute()
{
    ++MuteDepth();
}

StatusTextMute::~StatusTextMute()
{
    --MuteDepth();
}
