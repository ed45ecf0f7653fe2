#pragma once

#include "SoundSystem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Plays nothing and notes every call instead, one line each, e.g.
// "Init 22050 33", "OpenStream jungle.wav loop", "SetLoopCount jungle.wav 1",
// "PlayStream 32 jungle.wav", "LoadSample 0 ow2.wav", "PlaySample 5 ow2.wav".
// Calls that would do nothing (empty handle, channel out of range) are left
// out. It never reads files: every load succeeds unless the file was marked
// unreadable. Used when there is no audio device, and by tests.
class RecordingSoundSystem : public SoundSystem
{
public:
    bool Init(int mixRate, int channels) override;
    SoundStream OpenStream(const std::string& file, bool loop) override;
    bool SetLoopCount(SoundStream stream, int count) override;
    void PlayStream(int channel, SoundStream stream) override;
    SoundSample LoadSample(int slot, const std::string& file) override;
    void PlaySample(int channel, SoundSample sample) override;
    void SetVolumes(float music, float effects) override;

    // Later loads of this file give empty handles, as a missing file would.
    void MarkUnreadable(const std::string& file);

    const std::vector<std::string>& Calls() const { return calls; }
    // The last volumes set; kept apart from the calls, which record what plays.
    float MusicVolume() const { return musicVolume; }
    float EffectsVolume() const { return effectsVolume; }
    void ClearCalls() { calls.clear(); }

private:
    struct Stream
    {
        std::string file;
        bool loop = false;
    };

    const Stream* FindStream(SoundStream stream) const;
    const std::string* FindSample(SoundSample sample) const;
    bool ChannelInRange(int channel) const;
    void Note(const std::string& call);

    int channelCount = 0;
    std::vector<Stream> streams;
    std::map<int, std::string> samples;
    std::set<std::string> unreadable;
    std::vector<std::string> calls;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
};
