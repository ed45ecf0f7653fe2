#include "AssetFolder.h"
#include "AssetSearch.h"
#include "CJaxoApp.h"
#include "CJaxoDlg.h"
#include "CMatchMeasure.h"
#include "CQuitSignals.h"
#include "CReplayBrowser.h"
#include "CReplayKeeper.h"
#include "CReplayWindow.h"
#include "CommandLine.h"
#include "ConnectionPlan.h"
#include "ControlIds.h"
#include "StatusText.h"
#include "HZRD3D_GraphicsSystem.h"
#include "DisplayFailure.h"
#include "DisplayLoss.h"
#include "RendererChoice.h"
#include "ReplayCode.h"
#include "SafeFile.h"
#include "VerifyCommand.h"
#include "WallClock.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>

namespace
{
// --host / --join: the network match begins at once, the broker from the
// command line or else the settings.
void StartNetworkFromCommandLine(CJaxoDlg& dialog, const CommandLineOptions& options)
{
    const QString broker = options.broker.isEmpty() ? dialog.Settings().Broker() : options.broker;
    ConnectionPlan plan;
    std::string error;
    if (!ConnectionPlan::Make(options.host, options.host ? options.hostPort : options.joinTarget, broker,
                              plan, error) ||
        !dialog.StartNetwork(plan, error))
    {
        std::fprintf(stderr, "jaxo: %s\n", error.c_str());
        SetStatusText(QString::fromStdString(error).toStdWString());
    }
}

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

// The command line's choice, else the environment's, else auto.
Renderer RequestedRenderer(const QString& option)
{
    if (!option.isEmpty())
    {
        return ParseRenderer(option.toStdString()).value_or(Renderer::Auto);
    }
    const QByteArray variable = qgetenv("JAXO_RENDERER");
    if (variable.isEmpty())
    {
        return Renderer::Auto;
    }
    if (const auto renderer = ParseRenderer(variable.toStdString()))
    {
        return *renderer;
    }
    std::fprintf(stderr, "jaxo: JAXO_RENDERER takes auto, gl or raster, not '%s'; using auto\n",
                 variable.constData());
    return Renderer::Auto;
}

// This program's own file, for the probe's child process.
std::string ThisProgram(const char* argv0)
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : path.string();
}

// The bytes of the argument a file name was parsed from ("--verify NAME" or
// "--verify=NAME"): a name need not be text, and its decoding may not
// give the same bytes back.
std::string FileArgument(const QString& parsed, int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
    {
        const char* value = argv[i];
        if (value[0] == '-')
        {
            const char* equals = std::strchr(value, '=');
            if (!equals)
            {
                continue;
            }
            value = equals + 1;
        }
        if (QString::fromLocal8Bit(value) == parsed)
        {
            return value;
        }
    }
    return QFile::encodeName(parsed).toStdString();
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
#ifdef __GLIBC__
    // Frame-sized images get pages of their own, handed back when freed:
    // otherwise the allocator keeps what a moving backdrop let go of.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Parsed before any display is opened, so --help works without one.
    const CommandLineResult commandLine = ParseCommandLine(Arguments(argc, argv));
    if (!commandLine.run)
    {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }
    const CommandLineOptions& options = commandLine.options;
    // From here on a display that cannot be opened ends the game (and the
    // probe's child) with one line instead of a core dump.
    BeginDisplayFailureReport();
    if (options.probeOpenGl)
    {
        return RunOpenGlProbe(argc, argv);
    }
    if (!options.verifyFile.isEmpty())
    {
        return VerifyCommand(FileArgument(options.verifyFile, argc, argv), stdout, stderr);
    }
    // A bad file is told before any window opens.
    MatchRecord replay;
    if (!options.replayFile.isEmpty())
    {
        const std::string replayFile = FileArgument(options.replayFile, argc, argv);
        std::string what;
        std::string error;
        if (!ReplayCode::LoadFileOrCode(replayFile, replay, what, error))
        {
            std::fprintf(stderr, "jaxo: %s: %s\n", what.c_str(), SafeFile::Escaped(error).c_str());
            return 1;
        }
    }
    if (!HasDisplay())
    {
        std::fprintf(stderr,
                     "jaxo: no display found (DISPLAY is not set); start it from a desktop session\n");
        return 1;
    }

    const std::string program = ThisProgram(argv[0]);
    const Renderer requested = RequestedRenderer(options.renderer);
    const RendererDecision renderer = DecideRenderer(
        requested, [&] { return ProbeInChildProcess(program, "--probe-opengl"); }, RendererCacheFile());
    if (renderer.renderer == Renderer::Raster && qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
    {
        // Nothing of OpenGL is loaded into the game at all.
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    HZRD3D_GraphicsSystem::GetInstance().SetRenderer(renderer.renderer);
    if (requested == Renderer::Auto)
    {
        // The cached answer said OpenGL works here, but it did not.
        HZRD3D_GraphicsSystem::GetInstance().SetOpenGlFallback(
            [](const std::string& error)
            {
                ForgetOpenGl(RendererCacheFile());
                std::fprintf(stderr,
                             "jaxo: no OpenGL device after all (%s); drawing with the raster device, and "
                             "this machine's answer is corrected for the next start\n",
                             SafeFile::Escaped(error).c_str());
            });
    }

    QApplication application(argc, argv);
    // Qt has handed the user's locale to the C library; the numbers the game
    // prints (--measure, messages) keep their "." all the same.
    std::setlocale(LC_NUMERIC, "C");
    EndDisplayFailureReport();
    // Only once the display is known to work, so a failure stays one line.
    std::fprintf(stderr, "jaxo: drawing with %s\n", renderer.reason.c_str());
    QApplication::setApplicationName(QStringLiteral("Jaxo"));
    // Before the world loads its sounds.
    const AssetSearch assets =
        AssetSearch::Run(program, std::getenv("JAXO_ASSETS"), std::getenv("XDG_DATA_DIRS"));
    AssetFolder::Set(assets.folder);
    AssetFolder::SetMissing(!assets.found);
    if (!assets.found)
    {
        std::fprintf(stderr, "jaxo: %s\n", SafeFile::Escaped(assets.MissingLine()).c_str());
    }
    {
        CJaxoApp app;
        std::unique_ptr<CMatchMeasure> measure;
        std::unique_ptr<CReplayWindow> replayWindow;
        std::unique_ptr<CReplayKeeper> keeper;
        std::unique_ptr<CReplayBrowser> browser;
        std::unique_ptr<CQuitSignals> quitSignals;
        std::unique_ptr<CDisplayLoss> displayLoss;
        app.InitInstance(
            [&](CJaxoDlg& dialog)
            {
                quitSignals = std::make_unique<CQuitSignals>(
                    [window = QPointer<CJaxoDlg>(&dialog)](int)
                    {
                        if (window)
                        {
                            window->QuitNow();
                        }
                    });
                CGameSettings settings(CGameSettings::UserFile());
                if (!settings.ReadError().empty())
                {
                    std::fprintf(stderr,
                                 "jaxo: %s: %s; using the default settings, and leaving the file as it "
                                 "is (changes in this run are not kept)\n",
                                 SafeFile::Escaped(CGameSettings::UserFile()).c_str(),
                                 SafeFile::Escaped(settings.ReadError()).c_str());
                }
                dialog.UseSettings(std::move(settings));
                if (!options.levelCode.isEmpty())
                    dialog.PlayLevelCode(options.levelCode);
                if (options.measureSeconds > 0.0)
                {
                    measure = std::make_unique<CMatchMeasure>(dialog, app.gameWorld, options.measureSeconds,
                                                              started);
                    measure->Attach();
                }
                if (!options.replayFile.isEmpty())
                {
                    replayWindow = std::make_unique<CReplayWindow>(dialog, app.gameWorld, std::move(replay));
                    dialog.ShowControl(IdReplays, false);
                }
                else
                {
                    keeper = std::make_unique<CReplayKeeper>(
                        dialog, CReplayArchive(CReplayArchive::DefaultFolder(), WallClockSeconds));
                    displayLoss = std::make_unique<CDisplayLoss>(
                        [window = QPointer<CJaxoDlg>(&dialog), &keeper]
                        {
                            if (window)
                            {
                                window->recorder.Quit();
                                window->FlushSettings();
                            }
                            if (keeper)
                            {
                                keeper->Flush();
                            }
                        });
                    browser = std::make_unique<CReplayBrowser>(dialog, app.gameWorld,
                                                               CReplayArchive::DefaultFolder());
                }
                if (!assets.found)
                {
                    // Once the window is up, in place of its greeting.
                    QTimer::singleShot(0, &dialog,
                                       [line = assets.MissingLine()]
                                       { SetStatusText(QString::fromStdString(line).toStdWString()); });
                }
                if (options.host || !options.joinTarget.isEmpty())
                {
                    // Once the window is up.
                    QTimer::singleShot(0, &dialog,
                                       [&dialog, &options] { StartNetworkFromCommandLine(dialog, options); });
                }
            });
        displayLoss.reset();
        // The saves under way finish as the keeper goes, before the exit.
        keeper.reset();
        return quitSignals ? quitSignals->ExitStatus(app.ExitStatus()) : app.ExitStatus();
    }
}
