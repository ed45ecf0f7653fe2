#pragma once

#include "SoundSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Holds what is asked of a sound system until Release(), then hands it all
// on in order, so that opening the audio device (and loading its libraries)
// can wait until the game's first frame is up. An effect played before then
// releases at once: a player's action is never silent. Its handles stay its
// own and are passed on as the inner system's.
class HeldSoundSystem : public SoundSystem
{
public:
    explicit HeldSoundSystem(std::unique_ptr<SoundSystem> inner);
    ~HeldSoundSystem() override;

    void Release();
    bool Released() const { return released; }

    // Until Release: Init succeeds, streams open as asked and samples load
    // into their slots, as far as the caller can tell.
    bool Init(int mixRate, int channels) override;
    SoundStream OpenStream(const std::string& file, bool loop) override;
    bool SetLoopCount(SoundStream stream, int count) override;
    void PlayStream(int channel, SoundStream stream) override;
    SoundSample LoadSample(int slot, const std::string& file) override;
    void PlaySample(int channel, SoundSample sample) override;
    // Passed on at once: volumes hold before Init too.
    void SetVolumes(float music, float effects) override;

private:
    struct Stream
    {
        SoundStream inner;
        bool loop = false;
    };

    // Runs the call now once released, else keeps it for Release.
    void Pass(std::function<void()> call);
    SoundStream InnerStream(SoundStream stream) const;

    std::unique_ptr<SoundSystem> inner;
    bool released = false;
    std::vector<std::function<void()>> held;
    // By this system's ids; samples by slot.
    std::vector<Stream> streams;
    std::map<int, SoundSample> samples;
};
