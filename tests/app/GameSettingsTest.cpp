/*
 * Checks that the player's choices survive in a settings file and that a saved window place opens
 * sensibly on the screens at hand. The file tests put bytes at a path in a fresh temporary folder,
 * build a CGameSettings on it and compare its getters with the choice or the default. Saving is
 * judged through a second object on the same path. Files that are hard to read are tried in a
 * bounded child process, which hands its findings back as bits. The window test needs no file,
 * only a table.
 */
#include "CGameSettings.h"
#include "CWindowPlacement.h"
#include "HostileFiles.h"
#include "SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// A regular file's bytes, as far as this process may read them.
std::string Bytes(const std::string& path)
{
    struct stat info
    {
    };
    // lstat looks at the name itself, so a symbolic link gives an empty string, as a missing path
    // does. The limit of 1 << 20 bytes (1 MiB) keeps a huge test file out of memory.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > (1 << 20))
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameSettingsTest : public ::testing::Test
{
protected:
    // WriteOnly empties the file on opening, so no key is left from the case before. The text is a
    // C string and ends at its first zero byte.
    void Write(const char* text)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    // Must stay declared before file, whose initialiser calls dir.filePath. The folder is removed
    // with the fixture, so each test starts without a settings file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("jaxo.conf"));
};

TEST_F(GameSettingsTest, KeepsEveryChoiceBetweenRuns)
{
    const QRect place(-40, 30, 1000, 700);
    {
        // The block ends this object before the next one reads, and Flush is not called, so the
        // saving must be done by then. The values differ from the defaults the next test expects,
        // so a lost choice shows.
        CGameSettings settings(file);
        settings.SetMusicVolume(30);
        settings.SetEffectsVolume(0);
        settings.SetMuted(true);
        settings.SetWindow(place, true, true);
        settings.SetComputerOpponent(true);
        settings.SetLevel(2);
        settings.SetRandomLevel(true);
        settings.SetChangingWind(true);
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
    EXPECT_TRUE(settings.RandomLevel());
    EXPECT_TRUE(settings.ChangingWind());
    EXPECT_EQ(settings.MusicVolume(), 30);
    EXPECT_EQ(settings.EffectsVolume(), 0);
    EXPECT_TRUE(settings.Muted());
    EXPECT_EQ(settings.WindowRect(), place);
    EXPECT_TRUE(settings.Maximized());
    EXPECT_TRUE(settings.FullScreen());
}

TEST_F(GameSettingsTest, WithoutAFileEverythingIsTheDefault)
{
    const CGameSettings settings(file);
    EXPECT_EQ(settings.MusicVolume(), CGameSettings::maxVolume);
    EXPECT_EQ(settings.EffectsVolume(), CGameSettings::maxVolume);
    EXPECT_FALSE(settings.Muted());
    EXPECT_FALSE(settings.WindowRect().isValid());
    EXPECT_FALSE(settings.FullScreen());
    EXPECT_FALSE(settings.ComputerOpponent());
    EXPECT_EQ(settings.Level(), 1);
    EXPECT_FALSE(settings.RandomLevel());
    EXPECT_FALSE(settings.ChangingWind());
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
    EXPECT_FALSE(settings.WindowRect().isValid());
    EXPECT_TRUE(settings.FullScreen());

    // Words are matched with their case, so Computer is not computer. The level is kept as a word
    // and given out as a number: easy is 0, hard 2, expert 3. The digit 3 is no such word and
    // leaves the default, 1.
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

    // Only the words the file is written with; "Random" or "1" is the default.
    Write("[match]\nlevel=Random\nwind=1\n");
    EXPECT_FALSE(CGameSettings(file).RandomLevel());
    EXPECT_FALSE(CGameSettings(file).ChangingWind());
    Write("[match]\nlevel=random\nwind=changing\n");
    EXPECT_TRUE(CGameSettings(file).RandomLevel());
    EXPECT_TRUE(CGameSettings(file).ChangingWind());

    // A number out of range goes to the nearest end, not to the default: -7 gives 0, though the
    // default is maxVolume.
    Write("[sound]\nmusic=-7\neffects=40\n");
    EXPECT_EQ(CGameSettings(file).MusicVolume(), 0);
    EXPECT_EQ(CGameSettings(file).EffectsVolume(), 40);

    Write("[guide]\non=0\naimhelp=always\nhint0=many\nhint1=-3\nhint2=2\n");
    EXPECT_TRUE(CGameSettings(file).Guidance());
    EXPECT_EQ(CGameSettings(file).GetAimHelp(), CGameSettings::AimHelp::LastThrow);
    EXPECT_EQ(CGameSettings(file).HintUses(0), 0);
    EXPECT_EQ(CGameSettings(file).HintUses(1), 0);
    EXPECT_EQ(CGameSettings(file).HintUses(2), 2);

    // A broker is kept only as an address the game can connect to.
    const std::pair<const char*, const char*> brokers[] = {
        {"mqtts://broker.example", "mqtts://broker.example"},
        {" broker.example:1884", "broker.example:1884"},
        {"ws://broker.example", ""},
        {"broker.example:99999", ""},
        {"two words", ""},
    };
    // A leading blank is dropped, but one inside refuses the address. Port 99999 is beyond 65535,
    // the largest there is. A refused broker reads as an empty string.
    for (const auto& [text, kept] : brokers)
    {
        Write((std::string("[network]\nbroker=") + text + "\n").c_str());
        EXPECT_EQ(CGameSettings(file).Broker().toStdString(), kept) << text;
    }

    // A window place is all four numbers in range, or none.
    const std::pair<const char*, bool> places[] = {
        {"x=10\ny=20\nwidth=800\nheight=600\n", true},    {"x=10\ny=20\nwidth=800\n", false},
        {"x=10\ny=20\nwidth=0\nheight=600\n", false},     {"x=10\ny=20\nwidth=32767\nheight=32767\n", true},
        {"x=10\ny=20\nwidth=99999\nheight=600\n", false}, {"x=-99999\ny=20\nwidth=800\nheight=600\n", false},
        {"x=1e3\ny=20\nwidth=800\nheight=600\n", false},
    };
    // One bad or absent number voids the whole rectangle: without a height, the good x, y and
    // width are dropped too. 1e3 is refused although it could be read as 1000.
    for (const auto& [text, valid] : places)
    {
        Write((std::string("[window]\n") + text).c_str());
        EXPECT_EQ(CGameSettings(file).WindowRect().isValid(), valid) << text;
    }

    settings.SetMusicVolume(1000);
    EXPECT_EQ(settings.MusicVolume(), CGameSettings::maxVolume);
    settings.SetLevel(-4);
    EXPECT_EQ(settings.Level(), 0);
}

// Whatever the file is, the game starts with the defaults within a second,
// says why in one line, and a later change never replaces a file it could
// not read (one of mode 000 stays as it was, byte for byte). Each case runs
// as an unprivileged child process.
TEST_F(GameSettingsTest, HostileFilesStartWithTheDefaults)
{
    struct Content
    {
        const char* name;
        const char* text;
    };
    const Content contents[] = {
        {"truncated", "[window]\nx=10\ny=20\nwid"},
        {"garbage", "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe"},
        {"out of range",
         "[sound]\nmusic=1e99\n[window]\nx=0\ny=0\nwidth=-5\nheight=70000\n[game]\nlevel=9\n"},
    };
    // QTemporaryDir makes a folder for its owner alone. The unprivileged child needs the others'
    // bits as well, or it would fail on the folder instead of on the file under test.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther);
    const std::string path = file.toStdString();
    const auto check = [&](const char* name, bool regular, bool told)
    {
        SCOPED_TRACE(name);
        struct stat before
        {
        };
        ::lstat(path.c_str(), &before);
        const std::string bytes = Bytes(path);
        const Bounded run = RunBounded(
            [&]
            {
                // The findings travel back as bits because a failed EXPECT in the child would not
                // count in this process. They are taken before the setters run, since
                // SetMusicVolume(30) would spoil the check for defaults. The setters and Flush
                // then give the object a reason to save.
                CGameSettings settings(file);
                const bool defaults = settings.MusicVolume() == CGameSettings::maxVolume &&
                                      settings.Level() == 1 && !settings.WindowRect().isValid() &&
                                      !settings.ComputerOpponent();
                const bool oneLine = settings.ReadError().find('\n') == std::string::npos;
                const bool saidWhy = !settings.ReadError().empty();
                settings.SetMusicVolume(30);
                settings.SetRandomLevel(true);
                settings.Flush();
                return (defaults ? 1 : 0) | (oneLine ? 2 : 0) | (saidWhy ? 4 : 0);
            },
            true);
        // The sum is 7 when a reason is due and 3 when not, so a needless message fails just as a
        // missing one does.
        EXPECT_EQ(run.result, 1 | 2 | (told ? 4 : 0));
        EXPECT_LT(run.seconds, 1.0);
        EXPECT_LT(run.extraKilobytes, kSmallReadKilobytes);
        struct stat info
        {
        };
        EXPECT_EQ(::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode), regular);
        if (told)
        {
            struct stat after
            {
            };
            // The inode number tells a file left in place from a new one of the same size and mode
            // put there instead.
            EXPECT_TRUE(::lstat(path.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                        after.st_mode == before.st_mode && after.st_size == before.st_size);
            EXPECT_EQ(Bytes(path), bytes);
        }
    };
    for (const HostileCase& hostile : kHostileCases)
    {
        if (!MakeHostile(path, hostile.kind, 1u << 30))
        {
            continue;
        }
        const bool regular = hostile.kind == Hostile::Huge || hostile.kind == Hostile::Empty ||
                             hostile.kind == Hostile::Unreadable;
        // An empty file is the one kind that must read without a reason given, so it may also be
        // saved over.
        check(hostile.name, regular, hostile.kind != Hostile::Empty);
        // A folder and a single entry each need their own call to go. The side names are cleared
        // too, so nothing is carried into the next case.
        QDir(file).removeRecursively();
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".device"));
        QFile::remove(file + QStringLiteral(".loop"));
    }
    for (const Content& content : contents)
    {
        // These files can be read, so no reason is due although their values are unusable: x and y
        // alone make no window place.
        Write(content.text);
        check(content.name, true, false);
    }
    // A folder the game may not write to: the defaults, and the game goes on.
    QFile::remove(file);
    // The file is removed first, while the folder still allows it. A missing file is no read
    // error, so told is false, and regular is false because the child cannot create one.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOther | QFileDevice::ExeOther |
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    check("read-only folder", false, false);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A file at the read limit, mostly keys this version does not know, grows
// by the window's place when the game saves it: the unknown keys give way,
// so the next start reads every choice back. A file the game could read is
// rewritten readable by its owner, whatever its mode was.
TEST_F(GameSettingsTest, ASavedFileIsAlwaysOneTheGameReads)
{
    std::string text = "[sound]\nmusic=40\n[newer]\n";
    for (int i = 0; text.size() < SettingsFile::kMaxBytes; ++i)
        text += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    // The loop overshoots the limit; cutting to kMaxBytes - 1 and adding the newline makes the
    // file exactly kMaxBytes long. The music value stands at the front, so the cut only hits the
    // unknown keys.
    text.resize(SettingsFile::kMaxBytes - 1);
    text += '\n';
    Write(text.c_str());
    {
        CGameSettings settings(file);
        // The limit is inclusive: a file of exactly kMaxBytes is read without complaint.
        ASSERT_EQ(settings.ReadError(), "");
        EXPECT_EQ(settings.MusicVolume(), 40);
        // Its mode spoilt while the game runs.
        ::chmod(file.toLocal8Bit().constData(), 0);
        settings.SetWindow(QRect(10, 20, 800, 600), false, false);
        settings.Flush();
    }
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &info), 0);
    EXPECT_LE(static_cast<std::size_t>(info.st_size), SettingsFile::kMaxBytes);
    EXPECT_EQ(info.st_mode & 0600, 0600u);
    CGameSettings again(file);
    EXPECT_EQ(again.ReadError(), "");
    EXPECT_EQ(again.MusicVolume(), 40);
    EXPECT_EQ(again.WindowRect(), QRect(10, 20, 800, 600));
}

struct Placement
{
    const char* name;
    QRect saved;
    QList<QRect> screens;
    QRect expected;
};

const QSize kMinimum(640, 480);
const QSize kPreferred(1200, 800);
const QRect kLeft(0, 0, 1920, 1040);
// Begins at x = 1920, just where kLeft ends, so one window can lie across both.
const QRect kRight(1920, 0, 1280, 1024);

// Centred on the primary (first) screen's available area.
QRect Centred(QSize size, const QRect& on)
{
    // For 1200 x 800 on kLeft the corner comes to (1920 - 1200) / 2 = 360 and (1040 - 800) / 2 =
    // 120.
    QRect rect(QPoint(), size);
    rect.moveCenter(on.center());
    return rect;
}

// A place that fits one screen is kept. One too large is cut to the screen, so 5760 x 1000 becomes
// 1920 x 1000, and one too small grows to kMinimum at the same corner. One that would fit but lies
// badly is not shifted: it opens centred at kPreferred. From x = 1400, a width of 1000 reaches
// 2400, past the edge at 1920, so that window is centred anew.
const Placement kPlacements[] = {
    {"where it was", QRect(100, 80, 1000, 700), {kLeft}, QRect(100, 80, 1000, 700)},
    {"never saved", QRect(), {kLeft}, Centred(kPreferred, kLeft)},
    {"off every screen", QRect(5000, 3000, 1000, 700), {kLeft, kRight}, Centred(kPreferred, kLeft)},
    {"20 pixels left on screen", QRect(1900, 1020, 1000, 700), {kLeft}, Centred(kPreferred, kLeft)},
    {"larger than every screen", QRect(0, 0, 32767, 32767), {kLeft, kRight}, QRect(0, 0, 1920, 1040)},
    {"three screens wide", QRect(0, 0, 5760, 1000), {kLeft}, QRect(0, 0, 1920, 1000)},
    {"across two screens", QRect(1400, 100, 1000, 700), {kLeft, kRight}, Centred(kPreferred, kLeft)},
    {"on the second screen", QRect(2000, 100, 1000, 700), {kLeft, kRight}, QRect(2000, 100, 1000, 700)},
    {"smaller than the controls", QRect(100, 100, 20, 20), {kLeft}, QRect(100, 100, 640, 480)},
    {"a small screen", QRect(), {QRect(0, 0, 1024, 600)}, Centred(QSize(1024, 600), QRect(0, 0, 1024, 600))},
};

TEST(WindowPlacement, SavedPlacesOpenWithinTheScreens)
{
    for (const Placement& p : kPlacements)
    {
        const QRect placed = CWindowPlacement::Placed(p.saved, p.screens, kMinimum, kPreferred);
        EXPECT_EQ(placed, p.expected) << p.name;
        bool within = false;
        for (const QRect& screen : p.screens)
        {
            within = within || screen.contains(placed);
        }
        EXPECT_TRUE(within || p.saved.size().boundedTo(kMinimum) != p.saved.size()) << p.name;
    }
}
} // namespace
