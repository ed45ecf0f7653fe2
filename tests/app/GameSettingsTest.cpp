#include "CGameSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class GameSettingsTest : public ::testing::Test
{
protected:
    void Write(const char* text)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("jaxo.conf"));
};

TEST_F(GameSettingsTest, KeepsEveryChoiceBetweenRuns)
{
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6);
    {
        CGameSettings settings(file);
        settings.SetMusicVolume(30);
        settings.SetEffectsVolume(0);
        settings.SetMuted(true);
        settings.SetWindow(geometry, true);
        settings.SetComputerOpponent(true);
        settings.SetLevel(2);
        settings.SetGuidance(false);
        settings.SetAimHelp(CGameSettings::AimHelp::Coach);
        settings.SetHintUses(3, 2);
    }
    const CGameSettings settings(file);
    EXPECT_FALSE(settings.Guidance());
    EXPECT_EQ(settings.GetAimHelp(), CGameSettings::AimHelp::Coach);
    EXPECT_EQ(settings.HintUses(3), 2);
    EXPECT_TRUE(settings.ComputerOpponent());
    EXPECT_EQ(settings.Level(), 2);
    EXPECT_EQ(settings.MusicVolume(), 30);
    EXPECT_EQ(settings.EffectsVolume(), 0);
    EXPECT_TRUE(settings.Muted());
    EXPECT_EQ(settings.WindowGeometry(), geometry);
    EXPECT_TRUE(settings.FullScreen());
}

TEST_F(GameSettingsTest, WithoutAFileEverythingIsTheDefault)
{
    const CGameSettings settings(file);
    EXPECT_EQ(settings.MusicVolume(), CGameSettings::maxVolume);
    EXPECT_EQ(settings.EffectsVolume(), CGameSettings::maxVolume);
    EXPECT_FALSE(settings.Muted());
    EXPECT_TRUE(settings.WindowGeometry().isEmpty());
    EXPECT_FALSE(settings.FullScreen());
    EXPECT_FALSE(settings.ComputerOpponent());
    EXPECT_EQ(settings.Level(), 1);
    EXPECT_TRUE(settings.Guidance());
    EXPECT_EQ(settings.GetAimHelp(), CGameSettings::AimHelp::LastThrow);
    EXPECT_EQ(settings.HintUses(0), 0);
    EXPECT_FALSE(QFile::exists(file));
}

// Each bad value falls back on its own; the good ones beside it still count.
TEST_F(GameSettingsTest, BadValuesFallBackOneByOne)
{
    Write(
        "[sound]\nmusic=loud\neffects=250\nmuted=yes\n[window]\ngeometry=not a geometry\nfullscreen=true\n");
    CGameSettings settings(file);
    EXPECT_EQ(settings.MusicVolume(), CGameSettings::maxVolume);
    EXPECT_EQ(settings.EffectsVolume(), CGameSettings::maxVolume);
    EXPECT_FALSE(settings.Muted());
    EXPECT_TRUE(settings.WindowGeometry().isEmpty());
    EXPECT_TRUE(settings.FullScreen());

    Write("[game]\nopponent=Computer\nlevel=3\n");
    EXPECT_FALSE(CGameSettings(file).ComputerOpponent());
    EXPECT_EQ(CGameSettings(file).Level(), 1);
    Write("[game]\nopponent=computer\nlevel=easy\n");
    EXPECT_TRUE(CGameSettings(file).ComputerOpponent());
    EXPECT_EQ(CGameSettings(file).Level(), 0);
    // A file from before Expert: its "hard" is still Hard.
    Write("[game]\nlevel=hard\n");
    EXPECT_EQ(CGameSettings(file).Level(), 2);
    Write("[game]\nlevel=expert\n");
    EXPECT_EQ(CGameSettings(file).Level(), 3);

    Write("[sound]\nmusic=-7\neffects=40\n");
    EXPECT_EQ(CGameSettings(file).MusicVolume(), 0);
    EXPECT_EQ(CGameSettings(file).EffectsVolume(), 40);

    Write("[guide]\non=0\naimhelp=always\nhint0=many\nhint1=-3\nhint2=2\n");
    EXPECT_TRUE(CGameSettings(file).Guidance());
    EXPECT_EQ(CGameSettings(file).GetAimHelp(), CGameSettings::AimHelp::LastThrow);
    EXPECT_EQ(CGameSettings(file).HintUses(0), 0);
    EXPECT_EQ(CGameSettings(file).HintUses(1), 0);
    EXPECT_EQ(CGameSettings(file).HintUses(2), 2);

    settings.SetMusicVolume(1000);
    EXPECT_EQ(settings.MusicVolume(), CGameSettings::maxVolume);
    settings.SetLevel(-4);
    EXPECT_EQ(settings.Level(), 0);
}
} // namespace
