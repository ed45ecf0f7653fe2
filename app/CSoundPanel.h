#pragma once

#include <QObject>
#include <QPointer>

class CGameSettings;
class CGameWorld;
class QCheckBox;
class QSlider;

// The dialog's sound controls: music and effects volume and mute. Changes
// reach the world's sound output at once and are kept in the settings.
class CSoundPanel : public QObject
{
public:
    CSoundPanel(CGameWorld& world, CGameSettings& settings);

    // Shows the settings in the controls (any may be null) and follows them.
    void Attach(QSlider* music, QSlider* effects, QCheckBox* mute);
    void ToggleMute();

private:
    void SetMusicVolume(int volume);
    void SetEffectsVolume(int volume);
    void SetMuted(bool mute);
    void Apply();

    CGameWorld& world;
    CGameSettings& settings;
    QPointer<QCheckBox> muteBox;
};
