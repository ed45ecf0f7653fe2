/*
 * Puts off the choice of a sound output until the first Init and then forwards the calls to it.
 * Before that, volumes are remembered, while other calls have no effect and return empty handles
 * or false, so Init has to come before any loading. The choice is made once and kept for the
 * object's life.
 */
#include "AutoSoundSystem.h"

#include "MixerSoundSystem.h"
#include "RecordingSoundSystem.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{

bool AudioSwitchedOff()
{
    const char* setting = std::getenv("JAXO_AUDIO");
    // Needs the exact lower-case word; "OFF" or "0" leaves the audio device in use.
    return setting != nullptr && std::strcmp(setting, "off") == 0;
}

} // namespace

AutoSoundSystem::AutoSoundSystem() = default;
AutoSoundSystem::~AutoSoundSystem() = default;

bool AutoSoundSystem::Init(int mixRate, int channels)
{
    if (chosen)
    {
        // A repeated Init goes to the same output, even if the first one returned false; the
        // device is not tried again after going silent.
        return chosen->Init(mixRate, channels);
    }
    if (AudioSwitchedOff())
    {
        std::cerr << "jaxo: JAXO_AUDIO=off; sound is off\n";
    }
    else
    {
        auto mixer = std::make_unique<MixerSoundSystem>();
        mixer->SetVolumes(musicVolume, effectsVolume);
        if (mixer->Init(mixRate, channels))
        {
            chosen = std::move(mixer);
            return true;
        }
        // The failed mixer is destroyed at the end of this block, so its reason has to be printed
        // before that.
        const std::string& reason = mixer->FailureReason();
        std::cerr << "jaxo: no audio device (" << (reason.empty() ? "unknown reason" : reason)
                  << "); sound is off\n";
    }
    auto recording = std::make_unique<RecordingSoundSystem>();
    // Taken before the move empties the local pointer. The object belongs to chosen, which is not
    // replaced afterwards, so this pointer stays valid as long as this system does.
    silent = recording.get();
    chosen = std::move(recording);
    chosen->SetVolumes(musicVolume, effectsVolume);
    return chosen->Init(mixRate, channels);
}

SoundStream AutoSoundSystem::OpenStream(const std::string& file, bool loop)
{
    return chosen ? chosen->OpenStream(file, loop) : SoundStream();
}

bool AutoSoundSystem::SetLoopCount(SoundStream stream, int count)
{
    return chosen && chosen->SetLoopCount(stream, count);
}

void AutoSoundSystem::PlayStream(int channel, SoundStream stream)
{
    if (chosen)
    {
        chosen->PlayStream(channel, stream);
    }
}

SoundSample AutoSoundSystem::LoadSample(int slot, const std::string& file)
{
    return chosen ? chosen->LoadSample(slot, file) : SoundSample();
}

void AutoSoundSystem::PlaySample(int channel, SoundSample sample)
{
    if (chosen)
    {
        chosen->PlaySample(channel, sample);
    }
}

void AutoSoundSystem::SetVolumes(float music, float effects)
{
    musicVolume = music;
    effectsVolume = effects;
    if (chosen)
    {
        chosen->SetVolumes(music, effects);
    }
}
