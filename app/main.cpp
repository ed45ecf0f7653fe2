#include "CJaxoApp.h"
#include "CJaxoDlg.h"
#include "CMatchMeasure.h"
#include "CommandLine.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    {
        const char* value = std::getenv(name);
        if (value && *value)
        {
            return true;
        }
    }
    return false;
}

QStringList Arguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
    {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}
} // namespace

int main(int argc, char* argv[])
{
    const auto started = std::chrono::steady_clock::now();
    // Parsed before any display is opened, so --help works without one.
    const CommandLineResult commandLine = ParseCommandLine(Arguments(argc, argv));
    if (!commandLine.run)
    {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }
    const CommandLineOptions& options = commandLine.options;
    if (!HasDisplay())
    {
        std::fprintf(stderr,
                     "jaxo: no display found (DISPLAY is not set); start it from a desktop session\n");
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Jaxo"));
    {
        CJaxoApp app;
        std::unique_ptr<CMatchMeasure> measure;
        app.InitInstance(
            [&](CJaxoDlg& dialog)
            {
                if (options.measureSeconds > 0.0)
                {
                    measure = std::make_unique<CMatchMeasure>(dialog, app.gameWorld, options.measureSeconds,
                                                              started);
                    measure->Attach();
                }
            });
    }
    return 0;
}
