#include "ReplayFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

// The real game, playing by itself, is told to end mid-match: it exits with
// 128 + the signal's number, the match under way is saved ended "quit" and
// verifies, and the window's place is written to the settings.
TEST(QuitSignal, TerminatedMidMatchTheGameKeepsTheMatchAndTheSettings)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("JAXO_AUDIO"), QStringLiteral("off"));
    QProcess game;
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(QStringLiteral(JAXO_SOURCE_DIR "/assets"));
    game.start(QStringLiteral(JAXO_BINARY), {QStringLiteral("--measure"), QStringLiteral("60"),
                                             QStringLiteral("--renderer"), QStringLiteral("raster")});
    ASSERT_TRUE(game.waitForStarted(10000));
    // Two seconds idle, then the first match is under way.
    EXPECT_FALSE(game.waitForFinished(5000)) << game.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    ASSERT_TRUE(game.waitForFinished(10000));
    const std::string said = game.readAllStandardError().toStdString();
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(game.exitCode(), 128 + SIGTERM) << said;

    const QDir replays(home.filePath(QStringLiteral("data/jaxo/replays")));
    int quits = 0;
    for (const QString& name : replays.entryList(QDir::Files))
    {
        MatchRecord record;
        std::string error;
        ASSERT_TRUE(ReplayFile::Load(replays.filePath(name).toStdString(), record, error)) << error;
        if (record.end != MatchEnd::Quit)
        {
            continue;
        }
        ++quits;
        QProcess verify;
        verify.start(QStringLiteral(JAXO_BINARY), {QStringLiteral("--verify"), replays.filePath(name)});
        ASSERT_TRUE(verify.waitForFinished(60000));
        EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
    }
    EXPECT_EQ(quits, 1) << said;

    QFile settings(home.filePath(QStringLiteral("config/jaxo/jaxo.conf")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << said;
    EXPECT_TRUE(settings.readAll().contains("width=")) << said;
}

} // namespace
