#pragma once

#include <functional>
#include <string>

class QWidget;

enum class MessageIcon
{
    Information,
    Warning,
    Error
};

// Every message box of the program goes through here, so tests can intercept
// them. Without a QApplication the message goes to stderr.
void ShowMessageBox(QWidget* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon);

using MessageBoxHandler = std::function<void(const std::wstring& text, const std::wstring& caption)>;

// Replaces the real message box; an empty handler restores it.
void SetMessageBoxHandler(MessageBoxHandler handler);
