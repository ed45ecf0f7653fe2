#include "DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace
{
std::function<void()> saveAtExit;
std::thread::id gameThread;
QtMessageHandler previousHandler = nullptr;
bool displayBroke = false;

// Qt's platform plugins word it "The X11 connection broke" and "The Wayland
// connection broke"; that line is replaced by the game's own.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (saveAtExit && type == QtWarningMsg && message.contains(QLatin1String("connection broke")))
    {
        displayBroke = true;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

void AtExit()
{
    // Another thread's exit finds the game's thread running: nothing of it
    // can be touched safely.
    if (!saveAtExit || std::this_thread::get_id() != gameThread)
        return;
    const std::function<void()> save = std::exchange(saveAtExit, {});
    save();
    std::fprintf(stderr, "jaxo: %s; the game ends as a quit does, the match under way saved\n",
                 displayBroke ? "the display went away" : "ended by a library");
    std::fflush(stderr);
}
} // namespace

CDisplayLoss::CDisplayLoss(std::function<void()> save)
{
    static const bool registered = std::atexit(AtExit) == 0;
    if (!registered)
        return;
    gameThread = std::this_thread::get_id();
    saveAtExit = std::move(save);
    displayBroke = false;
    previousHandler = qInstallMessageHandler(OnMessage);
}

CDisplayLoss::~CDisplayLoss()
{
    if (!saveAtExit)
        return;
    saveAtExit = {};
    qInstallMessageHandler(previousHandler);
}
