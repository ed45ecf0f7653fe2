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

// Asks a yes-or-no question; Enter answers yes, Esc no. Without a
// QApplication nobody can answer, and the answer is yes.
bool AskMessageBox(QWidget* owner, const std::wstring& text, const std::wstring& caption);

using QuestionHandler = std::function<bool(const std::wstring& text, const std::wstring& caption)>;

// Answers the questions instead of the real box; an empty handler restores it.
void SetQuestionHandler(QuestionHandler handler);
