#pragma once

#include "SoundSystem.h"

#include <memory>
#include <string>

class MixerLibrary;

// Sound through SDL2_mixer, opened at run time by the first Init. The music stream goes to the mixer's music
// line, which decodes from the file as it plays and leaves every numbered channel to the effects; effects are
// decoded into memory when loaded.
class MixerSoundSystem : public SoundSystem
{
public:
    MixerSoundSystem();
    // Halts and frees everything and closes the device. Safe at program exit:
    // it touches nothing but SDL, which has no exit-time teardown of its own.
    ~MixerSoundSystem() override;

    // Opens the audio device. Refuses SDL's disk driver, which would write
    // the sound into a file in the working directory.
    bool Init(int mixRate, int channels) override;
    SoundStream OpenStream(const std::string& file, bool loop) override;
    bool SetLoopCount(SoundStream stream, int count) override;
    void PlayStream(int channel, SoundStream stream) override;
    SoundSample LoadSample(int slot, const std::string& file) override;
    void PlaySample(int channel, SoundSample sample) override;
    void SetVolumes(float music, float effects) override;

    // Why the last Init failed, for the one-line notice.
    const std::string& FailureReason() const { return failureReason; }
    bool IsChannelBusy(int channel) const;
    bool IsStreamPlaying() const;
    // The mixer's own volume figures, 0 to 128; -1 while the device is closed.
    int MusicMixerVolume() const;
    int ChannelMixerVolume(int channel) const;

private:
    struct Sounds;

    bool OpenDevice(int mixRate);
    bool ChannelInRange(int channel) const;
    void ApplyVolumes() const;

    // Set once the device is open.
    const MixerLibrary* mixer = nullptr;
    bool open = false;
    int channelCount = 0;
    std::string failureReason;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::unique_ptr<Sounds> sounds;
};
