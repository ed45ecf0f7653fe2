#include "StatusText.h"

namespace
{

std::function<void(const std::wstring&)>& Sink()
{
    static std::function<void(const std::wstring&)> sink;
    return sink;
}

} // namespace

void SetStatusText(const std::wstring& text)
{
    if (const auto& sink = Sink())
        sink(text);
}

void SetStatusSink(std::function<void(const std::wstring&)> sink)
{
    Sink() = std::move(sink);
}
