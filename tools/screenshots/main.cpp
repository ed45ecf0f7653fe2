#include "CJaxoApp.h"
#include "CJaxoDlg.h"
#include "HZR_Timer.h"
#include "ScreenshotScript.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdio>

// Saves the network mode's dialog, the window at six moments of a scripted
// match, a generated level and the replay list into the given directory.
// Run it in assets/ so the game finds its pictures.
int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: jaxo_screenshots OUTPUT-DIR (run in the assets directory)\n");
        return 2;
    }
    // Pictures only: no music while the match plays out.
    qputenv("JAXO_AUDIO", "off");
    // The game's first-run settings (guidance on, every hint), not the
    // developer's own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication application(argc, argv);
    QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath(QStringLiteral(".")))
    {
        std::fprintf(stderr, "jaxo_screenshots: cannot create %s\n", argv[1]);
        return 1;
    }

    // Set before the world exists, so its timer starts on this clock.
    std::int32_t now = 1000;
    HZR_Timer::SetClockSource([&now] { return now; });
    bool played = false;
    {
        CJaxoApp app;
        app.InitInstance(
            [&](CJaxoDlg& dialog)
            {
                // Once the dialog runs: the script ticks it instead of its timer.
                QTimer::singleShot(0, &dialog,
                                   [&]
                                   {
                                       dialog.TickTimer().stop();
                                       played = ScreenshotScript(dialog, app.gameWorld, now, output).Play();
                                       dialog.accept();
                                   });
            });
    }
    HZR_Timer::SetClockSource({});
    return played ? 0 : 1;
}
