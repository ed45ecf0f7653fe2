#pragma once

#include "SoundSystem.h"

#include <memory>

class RecordingSoundSystem;

// Chooses its output at the first Init: the audio device when one opens,
// otherwise a silent RecordingSoundSystem, announced by one line on standard
// error. JAXO_AUDIO=off in the environment chooses silence outright. Calls
// before the first Init do nothing.
class AutoSoundSystem : public SoundSystem
{
public:
    AutoSoundSystem();
    ~AutoSoundSystem() override;

    bool Init(int mixRate, int channels) override;
    SoundStream OpenStream(const std::string& file, bool loop) override;
    bool SetLoopCount(SoundStream stream, int count) override;
    void PlayStream(int channel, SoundStream stream) override;
    SoundSample LoadSample(int slot, const std::string& file) override;
    void PlaySample(int channel, SoundSample sample) override;
    void SetVolumes(float music, float effects) override;

    // The record of what would have played; null unless sound is off.
    const RecordingSoundSystem* SilentRecord() const { return silent; }

private:
    std::unique_ptr<SoundSystem> chosen;
    // Set before the choice; handed to it when it is made.
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    RecordingSoundSystem* silent = nullptr;
};
