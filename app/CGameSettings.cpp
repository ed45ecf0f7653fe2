/*
 * Keeps the player's choices as plain members and mirrors each change into an optional settings
 * store. Load runs from the file constructors and checks each stored text: it is clamped, matched
 * against known words or replaced by a default, so the getters need no checks of their own. The
 * setters that take free values apply the same limits before they assign, then hand the result to
 * Store. An object made without a file has no store; its members still work, while Store, Flush
 * and ReadError have nothing to act on.
 */
#include "CGameSettings.h"

#include "ConnectionPlan.h"
#include "SafeFile.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QVariant>

#include <algorithm>

namespace
{
constexpr const char* musicKey = "sound/music";
constexpr const char* effectsKey = "sound/effects";
constexpr const char* mutedKey = "sound/muted";
// Written by earlier versions; read no more.
constexpr const char* oldGeometryKey = "window/geometry";
constexpr const char* xKey = "window/x";
constexpr const char* yKey = "window/y";
constexpr const char* widthKey = "window/width";
constexpr const char* heightKey = "window/height";
constexpr const char* maximizedKey = "window/maximized";
constexpr const char* fullScreenKey = "window/fullscreen";
constexpr const char* opponentKey = "game/opponent";
constexpr const char* levelKey = "game/level";
constexpr const char* levelKindKey = "match/level";
constexpr const char* windKey = "match/wind";
constexpr const char* guidanceKey = "guide/on";
constexpr const char* aimHelpKey = "guide/aimhelp";
constexpr const char* hintKeyPrefix = "guide/hint";
// Indexed by the AimHelp values 0 to 2 both when reading and when writing, so the order must
// follow the enum.
const char* const aimHelpWords[] = {"off", "lastthrow", "coach"};
constexpr const char* nameKey = "network/name";
constexpr const char* brokerKey = "network/broker";
// Broker host names are at most 253 characters, and a port follows.
constexpr int maxBrokerLength = 260;

// Printable, without spaces at the ends, and not too long; else empty.
QString Plain(const QString& text, int maxBytes)
{
    const QString trimmed = text.trimmed();
    // The limit counts UTF-8 bytes, not characters: ten two-byte letters take 20. Text over the
    // limit is refused whole rather than cut, since a cut could fall inside a character.
    if (trimmed.toUtf8().size() > maxBytes)
        return {};
    for (const QChar c : trimmed)
    {
        // One control character, such as a tab in the middle, empties the whole text; plain spaces
        // inside it stay.
        if (!c.isPrint())
            return {};
    }
    return trimmed;
}
// Beyond any screen: a window placed or sized past this is not a real one.
constexpr int largestCoordinate = 1 << 15;

// Stored as words, so a file edited by hand reads plainly. Expert came
// last, so a file's "hard" means Hard as it always did.
const char* const levelWords[] = {"easy", "normal", "hard", "expert"};

// A stored "150" gives 100 and "-5" gives 0, while a missing value or a word gives full loudness.
int ReadVolume(const SettingsFile& store, const char* key)
{
    bool ok = false;
    const int volume = store.value(key).toString().toInt(&ok);
    return ok ? std::clamp(volume, 0, CGameSettings::maxVolume) : CGameSettings::maxVolume;
}

// Only the words this file is written with count; anything else is the default.
bool ReadFlag(const SettingsFile& store, const char* key)
{
    return store.value(key).toString() == QLatin1String("true");
}
// A count or flag missing or spoilt gives its default.
int ReadCount(const SettingsFile& store, const QString& key)
{
    // A stored "250" gives 99 and "-1" gives 0.
    bool ok = false;
    const int count = store.value(key).toString().toInt(&ok);
    return ok ? std::clamp(count, 0, CGameSettings::maxHintUses) : 0;
}

// Steps 0 to 3 give "guide/hint0" to "guide/hint3"; Load and SetHintUses both build their keys
// here so that they agree.
QString HintKey(int step)
{
    return QString::fromLatin1(hintKeyPrefix) + QString::number(step);
}

// The position of the word is the enum value: "coach" matches at 2 and gives Coach. The match is
// exact, so "Coach" falls through to the default.
CGameSettings::AimHelp ReadAimHelp(const SettingsFile& store)
{
    const QString word = store.value(aimHelpKey).toString();
    for (int i = 0; i < 3; ++i)
    {
        if (word == QLatin1String(aimHelpWords[i]))
        {
            return static_cast<CGameSettings::AimHelp>(i);
        }
    }
    return CGameSettings::AimHelp::LastThrow;
}

// "hard" matches at 2. An unknown or missing word gives 1, normal. The loop runs up to maxLevel
// itself, so raising maxLevel needs another word in levelWords.
int ReadLevel(const SettingsFile& store)
{
    const QString word = store.value(levelKey).toString();
    for (int i = 0; i <= CGameSettings::maxLevel; ++i)
    {
        if (word == QLatin1String(levelWords[i]))
        {
            return i;
        }
    }
    return 1;
}

// Empty unless all four numbers are there and within range.
// An address the game can connect to, or empty (none).
QString UsableBroker(const QString& text)
{
    const QString plain = Plain(text, maxBrokerLength).trimmed();
    QString host;
    std::uint16_t port = 0;
    bool tls = false;
    // Only the parser's verdict is used: the host, port and tls it fills in are dropped and the
    // text itself is kept.
    return ConnectionPlan::ParseBroker(plain, host, port, tls) ? plain : QString();
}

// All four numbers count or none do: one that is missing, unreadable or out of range gives an
// empty rectangle, not a half-read placement.
QRect ReadRect(const SettingsFile& store)
{
    int numbers[4] = {};
    const char* keys[4] = {xKey, yKey, widthKey, heightKey};
    for (int i = 0; i < 4; ++i)
    {
        bool ok = false;
        numbers[i] = store.value(keys[i]).toString().toInt(&ok);
        // A place may be negative, as on a screen to the left of the main one, but a size starts
        // at 1: x = -1920 passes, a width of 0 does not.
        const int least = i < 2 ? -largestCoordinate : 1;
        if (!ok || numbers[i] < least || numbers[i] > largestCoordinate)
        {
            return QRect();
        }
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}
} // namespace

// Defaulted here and not in the header, because the unique_ptr member needs the complete
// SettingsFile to destroy it and the header only declares that class. The same goes for the
// destructor and the moves below.
CGameSettings::CGameSettings() = default;

CGameSettings::CGameSettings(const std::string& file) : store(std::make_unique<SettingsFile>(file))
{
    Load();
}

CGameSettings::CGameSettings(const QString& file) : CGameSettings(QFile::encodeName(file).toStdString()) {}

CGameSettings::~CGameSettings() = default;
CGameSettings::CGameSettings(CGameSettings&&) noexcept = default;
CGameSettings& CGameSettings::operator=(CGameSettings&&) noexcept = default;

std::string CGameSettings::UserFile()
{
    std::string folder = SafeFile::UserFolder("XDG_CONFIG_HOME", ".config");
    // Without a folder from SafeFile the path is built from Qt's idea of the home directory,
    // encoded as file-system bytes like the rest.
    if (folder.empty())
        folder = QFile::encodeName(QDir::homePath()).toStdString() + "/.config";
    return folder + "/jaxo/jaxo.conf";
}

// Needs a store, which it uses without a test. Members are assigned directly and not through the
// setters, so loading writes nothing back.
void CGameSettings::Load()
{
    musicVolume = ReadVolume(*store, musicKey);
    effectsVolume = ReadVolume(*store, effectsKey);
    muted = ReadFlag(*store, mutedKey);
    windowRect = ReadRect(*store);
    maximized = ReadFlag(*store, maximizedKey);
    fullScreen = ReadFlag(*store, fullScreenKey);
    computerOpponent = store->value(opponentKey).toString() == QLatin1String("computer");
    level = ReadLevel(*store);
    randomLevel = store->value(levelKindKey).toString() == QLatin1String("random");
    changingWind = store->value(windKey).toString() == QLatin1String("changing");
    // The reverse of ReadFlag's test: guidance is on by default, so only a stored "false" turns it
    // off.
    guidance = store->value(guidanceKey).toString() != QLatin1String("false");
    aimHelp = ReadAimHelp(*store);
    for (int step = 0; step < hintSteps; ++step)
    {
        hintUses[step] = ReadCount(*store, HintKey(step));
    }
    playerName = Plain(store->value(nameKey).toString(), maxNameLength);
    broker = UsableBroker(store->value(brokerKey).toString());
}

void CGameSettings::SetPlayerName(const QString& name)
{
    // A refused name becomes empty in memory and in the file alike, so both agree after a restart.
    playerName = Plain(name, maxNameLength);
    Store(nameKey, playerName);
}

void CGameSettings::SetBroker(const QString& address)
{
    broker = UsableBroker(address);
    Store(brokerKey, broker);
}

void CGameSettings::Store(const char* key, const QVariant& value)
{
    if (store)
    {
        store->setValue(key, value);
    }
}

void CGameSettings::SetMusicVolume(int volume)
{
    musicVolume = std::clamp(volume, 0, maxVolume);
    Store(musicKey, musicVolume);
}

void CGameSettings::SetEffectsVolume(int volume)
{
    effectsVolume = std::clamp(volume, 0, maxVolume);
    Store(effectsKey, effectsVolume);
}

void CGameSettings::SetMuted(bool mute)
{
    muted = mute;
    Store(mutedKey, muted);
}

void CGameSettings::SetWindow(const QRect& normal, bool isMaximized, bool isFullScreen)
{
    windowRect = normal;
    maximized = isMaximized;
    fullScreen = isFullScreen;
    if (store)
    {
        // Drops the key that is no longer read, so a file that still has it loses it at the first
        // save of the window.
        store->remove(oldGeometryKey);
    }
    Store(xKey, normal.x());
    Store(yKey, normal.y());
    Store(widthKey, normal.width());
    Store(heightKey, normal.height());
    Store(maximizedKey, maximized);
    Store(fullScreenKey, fullScreen);
}

std::string CGameSettings::ReadError() const
{
    return store ? store->ReadError() : std::string();
}

void CGameSettings::Flush()
{
    if (store)
    {
        store->Flush();
    }
}

void CGameSettings::SetComputerOpponent(bool computer)
{
    computerOpponent = computer;
    Store(opponentKey, QString::fromLatin1(computer ? "computer" : "person"));
}

void CGameSettings::SetLevel(int newLevel)
{
    // Clamped before it serves as an index: -1, which a combo box reports for no selection,
    // becomes 0 and is stored as "easy".
    level = std::clamp(newLevel, 0, maxLevel);
    Store(levelKey, QString::fromLatin1(levelWords[level]));
}

void CGameSettings::SetRandomLevel(bool random)
{
    randomLevel = random;
    Store(levelKindKey, QString::fromLatin1(random ? "random" : "classic"));
}

void CGameSettings::SetChangingWind(bool changing)
{
    changingWind = changing;
    Store(windKey, QString::fromLatin1(changing ? "changing" : "still"));
}

void CGameSettings::SetGuidance(bool on)
{
    guidance = on;
    Store(guidanceKey, guidance);
}

void CGameSettings::SetAimHelp(AimHelp help)
{
    // An enum made by a cast can hold a number outside the list, so it is clamped before it picks
    // a word.
    const int index = std::clamp(static_cast<int>(help), 0, 2);
    aimHelp = static_cast<AimHelp>(index);
    Store(aimHelpKey, QString::fromLatin1(aimHelpWords[index]));
}

int CGameSettings::HintUses(int step) const
{
    return step >= 0 && step < hintSteps ? hintUses[step] : 0;
}

void CGameSettings::SetHintUses(int step, int uses)
{
    // A step outside 0 to 3 is ignored, as it would index past hintUses; HintUses answers 0 for
    // it.
    if (step < 0 || step >= hintSteps)
    {
        return;
    }
    hintUses[step] = std::clamp(uses, 0, maxHintUses);
    // The temporary byte array lives until the end of this statement, so the pointer is good for
    // the length of the call.
    Store(HintKey(step).toLatin1().constData(), hintUses[step]);
}
