#include "CJaxoApp.h"
#include "CJaxoDlg.h"
#include "CMatchMeasure.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

void PrintUsage()
{
    std::fprintf(stderr, "usage: jaxo [--measure SECONDS]\n");
}
} // namespace

int main(int argc, char* argv[])
{
    const auto started = std::chrono::steady_clock::now();
    double measureSeconds = 0.0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--measure") == 0 && i + 1 < argc)
        {
            measureSeconds = std::atof(argv[++i]);
        }
        else
        {
            PrintUsage();
            return 2;
        }
    }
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
                if (measureSeconds > 0.0)
                {
                    measure = std::make_unique<CMatchMeasure>(dialog, app.gameWorld, measureSeconds, started);
                    measure->Attach();
                }
            });
    }
    return 0;
}
