#pragma once

#include <functional>
#include <string>

// Writes into the dialog's status line when one is connected; otherwise nothing happens.
void SetStatusText(const std::wstring& text);

// Connects the status line (the dialog does this; tests capture the text).
// An empty function disconnects it.
void SetStatusSink(std::function<void(const std::wstring&)> sink);

// While one lives, status texts go nowhere: a world played ahead of time
// must not speak in the dialog's status line.
class StatusTextMute
{
public:
    StatusTextMute();
    ~StatusTextMute();
    StatusTextMute(const StatusTextMute&) = delete;
    StatusTextMute& operator=(const StatusTextMute&) = delete;
};
