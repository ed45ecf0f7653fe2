/*
 * Stands in for Qt's message handler while the application object is constructed. Begin installs
 * the handler, which queues ordinary messages and turns a fatal one into a single line and exit
 * status 1. End puts the earlier handler back and replays the queue, so the two calls belong
 * together, Begin first. Both share the file-wide queue and saved handler.
 */
#include "DisplayFailure.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct HeldMessage
{
    QtMsgType type;
    // A copy, since the context's pointer need not outlive the handler call.
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

std::string DisplaySettings()
{
    std::string settings;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
    {
        // A variable set to nothing counts as unset; with DISPLAY=:0 alone the result is
        // "DISPLAY=:0".
        const char* value = std::getenv(name);
        if (value && *value)
        {
            settings += (settings.empty() ? "" : ", ") + std::string(name) + "=" + value;
        }
    }
    return settings.empty() ? "no display set" : settings;
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg)
    {
        // Held until the platform is known to have started.
        held.push_back({type, context.category ? context.category : "", message});
        return;
    }
    std::fprintf(
        stderr,
        "jaxo: cannot open the display (%s); check these settings or start the game from a desktop session\n",
        DisplaySettings().c_str());
    // _Exit runs no exit handlers and need not flush streams.
    std::fflush(stderr);
    // Nothing is set up yet that would need tearing down.
    std::_Exit(1);
}
} // namespace

void BeginDisplayFailureReport()
{
    held.clear();
    previousHandler = qInstallMessageHandler(OnMessage);
}

void EndDisplayFailureReport()
{
    // Restored before the replay: otherwise each message would come back to OnMessage and grow the
    // list being walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : held)
    {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}
