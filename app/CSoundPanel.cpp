/*
 * Keeps the sound controls, the settings and the world's sound output in step. A changed control
 * calls its setter, which stores the value in the settings; Apply then reads the settings back and
 * hands both volumes to the world.
 */
#include "CSoundPanel.h"

#include "CGameSettings.h"
#include "CGameWorld.h"

#include <QCheckBox>
#include <QSlider>

CSoundPanel::CSoundPanel(CGameWorld& world, CGameSettings& settings) : world(world), settings(settings) {}

// Each control gets its starting value before its signal is connected, so showing the settings
// does not write them back. The closing Apply is therefore needed to bring the world in line.
void CSoundPanel::Attach(QSlider* music, QSlider* effects, QCheckBox* mute)
{
    const auto follow = [this](QSlider* slider, int value, void (CSoundPanel::*set)(int))
    {
        if (!slider)
        {
            return;
        }
        slider->setRange(0, CGameSettings::maxVolume);
        slider->setPageStep(CGameSettings::maxVolume / 10);
        slider->setValue(value);
        // The keyboard belongs to the game; a slider is worked with the mouse.
        slider->setFocusPolicy(Qt::NoFocus);
        connect(slider, &QSlider::valueChanged, this, set);
    };
    follow(music, settings.MusicVolume(), &CSoundPanel::SetMusicVolume);
    follow(effects, settings.EffectsVolume(), &CSoundPanel::SetEffectsVolume);
    muteBox = mute;
    if (mute)
    {
        mute->setChecked(settings.Muted());
        mute->setFocusPolicy(Qt::NoFocus);
        connect(mute, &QCheckBox::toggled, this, &CSoundPanel::SetMuted);
    }
    Apply();
}

void CSoundPanel::ToggleMute()
{
    if (muteBox)
    {
        muteBox->toggle(); // its signal does the rest
    }
    else
    {
        SetMuted(!settings.Muted());
    }
}

void CSoundPanel::SetMusicVolume(int volume)
{
    settings.SetMusicVolume(volume);
    Apply();
}

void CSoundPanel::SetEffectsVolume(int volume)
{
    settings.SetEffectsVolume(volume);
    Apply();
}

void CSoundPanel::SetMuted(bool mute)
{
    settings.SetMuted(mute);
    Apply();
}

void CSoundPanel::Apply()
{
    // Brings volumes to 0 to 1: half of maxVolume gives 0.5. Muting only zeroes the scale, so the
    // stored volumes return on unmuting.
    const float scale = settings.Muted() ? 0.0f : 1.0f / CGameSettings::maxVolume;
    world.SetSoundVolumes(static_cast<float>(settings.MusicVolume()) * scale,
                          static_cast<float>(settings.EffectsVolume()) * scale);
}
