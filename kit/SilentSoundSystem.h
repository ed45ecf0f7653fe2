#pragma once

#include "SoundSystem.h"

// Plays nothing and keeps nothing: for a world that is only played ahead
// of time, which must neither sound nor grow a record.
class SilentSoundSystem : public SoundSystem
{
public:
    bool Init(int, int) override { return true; }
    SoundStream OpenStream(const std::string&, bool) override { return {}; }
    bool SetLoopCount(SoundStream, int) override { return false; }
    void PlayStream(int, SoundStream) override {}
    SoundSample LoadSample(int, const std::string&) override { return {}; }
    void PlaySample(int, SoundSample) override {}
    void SetVolumes(float, float) override {}
};
