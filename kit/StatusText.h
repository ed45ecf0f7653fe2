#pragma once

#include <functional>
#include <string>

// A message for the player, or an echo of what the player just pressed or
// clicked ("Space Bar Pressed!"), which tells a player nothing new.
enum class StatusKind
{
    Message,
    Echo,
};

// Writes into the dialog's status line when one is connected; otherwise nothing happens.
void SetStatusText(const std::wstring& text, StatusKind kind = StatusKind::Message);

// Connects the status line (the dialog does this; tests capture the text).
// An empty function disconnects it.
void SetStatusSink(std::function<void(const std::wstring&)> sink);

// Echoes reach the status line only while shown (the default); the dialog
// hides them while it guides the player.
void ShowStatusEchoes(bool shown);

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
