/*
 * Hands status texts to a single sink shared by the whole program, unless a mute or the echo
 * setting holds them back.
 */
#include "StatusText.h"

namespace
{

std::function<void(const std::wstring&)>& Sink()
{
    static std::function<void(const std::wstring&)> sink;
    return sink;
}

bool& EchoesShown()
{
    static bool shown = true;
    return shown;
}

int& MuteDepth()
{
    // A count rather than a flag, so mutes can overlap: texts pass again once the last one is
    // destroyed.
    static int depth = 0;
    return depth;
}

} // namespace

void SetStatusText(const std::wstring& text, StatusKind kind)
{
    if (MuteDepth() > 0 || (kind == StatusKind::Echo && !EchoesShown()))
        return;
    if (const auto& sink = Sink())
        sink(text);
}

void SetStatusSink(std::function<void(const std::wstring&)> sink)
{
    Sink() = std::move(sink);
}

void ShowStatusEchoes(bool shown)
{
    EchoesShown() = shown;
}

StatusTextMute::StatusTextMute()
{
    ++MuteDepth();
}

StatusTextMute::~StatusTextMute()
{
    --MuteDepth();
}
