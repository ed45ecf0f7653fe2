#include "ReplayFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

// The real game in a home of its own, playing by itself, without sound.
bool StartSelfPlaying(QProcess& game, const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("JAXO_AUDIO"), QStringLiteral("off"));
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(QStringLiteral(JAXO_SOURCE_DIR "/assets"));
    game.start(QStringLiteral(JAXO_BINARY), {QStringLiteral("--measure"), QStringLiteral("60"),
                                             QStringLiteral("--renderer"), QStringLiteral("raster")});
    return game.waitForStarted(10000);
}

// The real game, playing by itself, is told to end mid-match: it exits with
// 128 + the signal's number, the match under way is saved ended "quit" and
// verifies, and the window's place is written to the settings.
TEST(QuitSignal, TerminatedMidMatchTheGameKeepsTheMatchAndTheSettings)
{
    QTemporaryDir home;
    QProcess game;
    ASSERT_TRUE(StartSelfPlaying(game, home));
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

// The real game, playing by itself, is killed mid-match (as the
// out-of-memory killer or a power cut would end it): at the next start the
// match is saved from its journal, ended "interrupted", it verifies as far as
// it goes, and the game says so.
TEST(QuitSignal, KilledMidMatchTheNextStartKeepsTheMatch)
{
    QTemporaryDir home;
    const auto start = [&](QProcess& game) { return StartSelfPlaying(game, home); };
    const QDir replays(home.filePath(QStringLiteral("data/jaxo/replays")));
    {
        QProcess game;
        ASSERT_TRUE(start(game));
        // Until the journal of the first match holds an entry past its header.
        qint64 headerSize = -1;
        for (int wait = 0; wait < 300 && game.state() == QProcess::Running; ++wait)
        {
            const QFileInfoList journals =
                replays.entryInfoList({QStringLiteral("*.jaxo-journal")}, QDir::Files);
            if (!journals.isEmpty() && headerSize < 0)
                headerSize = journals[0].size();
            else if (!journals.isEmpty() && journals[0].size() > headerSize)
                break;
            game.waitForFinished(100);
        }
        EXPECT_EQ(game.state(), QProcess::Running) << game.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(game.processId()), SIGKILL);
        ASSERT_TRUE(game.waitForFinished(10000));
    }
    EXPECT_EQ(replays.entryList({QStringLiteral("*.jaxo-journal")}, QDir::Files).size(), 1);
    std::string said;
    {
        QProcess game;
        ASSERT_TRUE(start(game));
        EXPECT_FALSE(game.waitForFinished(1000));
        ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
        ASSERT_TRUE(game.waitForFinished(10000));
        said = game.readAllStandardError().toStdString();
    }
    int interrupted = 0;
    for (const QString& name : replays.entryList({QStringLiteral("*.jaxo-replay")}, QDir::Files))
    {
        MatchRecord record;
        std::string error;
        ASSERT_TRUE(ReplayFile::Load(replays.filePath(name).toStdString(), record, error)) << error;
        if (record.end != MatchEnd::Interrupted)
        {
            continue;
        }
        ++interrupted;
        EXPECT_GE(record.ticks, 40u);
        QProcess verify;
        verify.start(QStringLiteral(JAXO_BINARY), {QStringLiteral("--verify"), replays.filePath(name)});
        ASSERT_TRUE(verify.waitForFinished(60000));
        EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
        EXPECT_NE(said.find(name.toStdString()), std::string::npos) << said;
    }
    EXPECT_EQ(interrupted, 1) << said;
    EXPECT_TRUE(replays.entryList({QStringLiteral("*.jaxo-journal")}, QDir::Files).isEmpty());
}

} // namespace
