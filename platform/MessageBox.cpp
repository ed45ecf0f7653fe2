/*
 * Message and question boxes each try an installed handler first, then look for a QApplication,
 * and only then run a modal Qt box. The two handlers are independent, so replacing one leaves the
 * other kind of box as it was.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace
{
MessageBoxHandler& Handler()
{
    // Created empty on first use and returned by reference, so the setter can replace it in place.
    static MessageBoxHandler handler;
    return handler;
}

QuestionHandler& Questions()
{
    static QuestionHandler handler;
    return handler;
}

QMessageBox::Icon ToQt(MessageIcon icon)
{
    switch (icon)
    {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        break;
    }
    // Outside the switch, so a value beyond the enumerators also gets an icon.
    return QMessageBox::Critical;
}
} // namespace

void ShowMessageBox(QWidget* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon)
{
    if (Handler())
    {
        Handler()(text, caption);
        return;
    }
    const QString qtText = QString::fromStdWString(text);
    const QString qtCaption = QString::fromStdWString(caption);
    // The cast also fails for a plain QCoreApplication, under which no widget may be created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        std::fprintf(stderr, "%s: %s\n", qtCaption.toLocal8Bit().constData(),
                     qtText.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(ToQt(icon), qtCaption, qtText, QMessageBox::Ok, owner);
    box.exec();
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

bool AskMessageBox(QWidget* owner, const std::wstring& text, const std::wstring& caption)
{
    if (Questions())
    {
        return Questions()(text, caption);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        return true;
    }
    QMessageBox box(QMessageBox::Question, QString::fromStdWString(caption), QString::fromStdWString(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the window counts as No too.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void SetQuestionHandler(QuestionHandler handler)
{
    Questions() = std::move(handler);
}
