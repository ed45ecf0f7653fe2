#pragma once

#include "Protocol.h"

#include <QRect>
#include <QString>

#include <memory>
#include <string>

class SettingsFile;
class QVariant;

// The player's choices kept between runs: the opponent, the level and wind,
// loudness, mute, the guidance and the window's placement. Every value read back is checked on its own; a missing or bad
// one gives its default. Each change is written at once.
class CGameSettings
{
public:
    static constexpr int maxVolume = 100;

    // In memory only: nothing read or written (tests and tools).
    CGameSettings();
    // Kept in that INI file (its name as the file system's bytes).
    explicit CGameSettings(const std::string& file);
    explicit CGameSettings(const QString& file);
    ~CGameSettings();

    CGameSettings(CGameSettings&&) noexcept;
    CGameSettings& operator=(CGameSettings&&) noexcept;

    // The player's own file, under $XDG_CONFIG_HOME (or ~/.config), as bytes.
    static std::string UserFile();

    int MusicVolume() const { return musicVolume; }
    int EffectsVolume() const { return effectsVolume; }
    bool Muted() const { return muted; }
    // Volumes are clamped to 0 .. maxVolume.
    void SetMusicVolume(int volume);
    void SetEffectsVolume(int volume);
    void SetMuted(bool mute);

    // Player 2 is the computer (else a person at the same keyboard), at a
    // level from 0 (easy) to maxLevel (expert), as ComputerLevel numbers them.
    static constexpr int maxLevel = 3;
    bool ComputerOpponent() const { return computerOpponent; }
    int Level() const { return level; }
    void SetComputerOpponent(bool computer);
    // Clamped to 0 .. maxLevel.
    void SetLevel(int newLevel);

    // The Level and Wind choices: Random levels (else Classic) and changing
    // wind (else still). A Random level is new each run; only the kind is kept.
    bool RandomLevel() const { return randomLevel; }
    bool ChangingWind() const { return changingWind; }
    void SetRandomLevel(bool random);
    void SetChangingWind(bool changing);

    // Guidance: the turn indicator, the hints and the aim help drawn over the
    // views. Off, the views are drawn as they always were.
    bool Guidance() const { return guidance; }
    void SetGuidance(bool on);
    enum class AimHelp
    {
        Off = 0,
        LastThrow = 1,
        Coach = 2,
    };
    AimHelp GetAimHelp() const { return aimHelp; }
    void SetAimHelp(AimHelp help);
    // How often the player has done each hinted step (see CTurnGuide);
    // counts are kept from 0 to maxHintUses.
    static constexpr int hintSteps = 4;
    static constexpr int maxHintUses = 99;
    int HintUses(int step) const;
    void SetHintUses(int step, int uses);

    // Network play: the name shown to the other player (may be empty) and
    // the broker's address (empty: none; see ConnectionPlan::ParseBroker).
    // Longer or unprintable names, and brokers that are no address, read
    // back as empty.
    static constexpr int maxNameLength = static_cast<int>(Protocol::kMaxNameBytes);
    QString PlayerName() const { return playerName; }
    QString Broker() const { return broker; }
    void SetPlayerName(const QString& name);
    void SetBroker(const QString& address);

    // The window's place and size when neither maximised nor full screen
    // (QWidget::geometry); empty when never saved or out of range.
    QRect WindowRect() const { return windowRect; }
    bool Maximized() const { return maximized; }
    bool FullScreen() const { return fullScreen; }
    void SetWindow(const QRect& normal, bool isMaximized, bool isFullScreen);

    // Why the file could not be read (the defaults are used); empty when fine.
    std::string ReadError() const;
    // Until every change so far is on disk.
    void Flush();

private:
    void Load();
    void Store(const char* key, const QVariant& value);

    std::unique_ptr<SettingsFile> store;
    bool computerOpponent = false;
    int level = 1;
    bool randomLevel = false;
    bool changingWind = false;
    int musicVolume = maxVolume;
    int effectsVolume = maxVolume;
    bool muted = false;
    QRect windowRect;
    bool maximized = false;
    bool fullScreen = false;
    bool guidance = true;
    AimHelp aimHelp = AimHelp::LastThrow;
    int hintUses[hintSteps] = {};
    QString playerName;
    QString broker;
};
