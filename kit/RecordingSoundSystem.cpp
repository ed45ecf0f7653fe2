/*
 * Answers sound calls from a few tables and writes each one down as text. Opening or loading gives
 * a handle whose id is an index into the stream vector or a key of the sample map. The play calls
 * look that id up again, so their lines carry the file name. Init has to come first, since the
 * channel count starts at 0 and until then no channel is in range.
 */
#include "RecordingSoundSystem.h"

bool RecordingSoundSystem::Init(int mixRate, int channels)
{
    channelCount = channels;
    Note("Init " + std::to_string(mixRate) + " " + std::to_string(channels));
    return true;
}

SoundStream RecordingSoundSystem::OpenStream(const std::string& file, bool loop)
{
    Note("OpenStream " + file + (loop ? " loop" : " once"));
    // The line is already noted, so a failed open still shows in the record.
    if (unreadable.count(file) != 0)
    {
        return SoundStream();
    }
    streams.push_back({file, loop});
    // The index of the entry just added, so the first stream gets 0. Entries are never removed,
    // which keeps older ids valid.
    return SoundStream(static_cast<int>(streams.size()) - 1);
}

bool RecordingSoundSystem::SetLoopCount(SoundStream stream, int count)
{
    const Stream* found = FindStream(stream);
    if (found == nullptr)
    {
        return false;
    }
    Note("SetLoopCount " + found->file + " " + std::to_string(count));
    return found->loop;
}

void RecordingSoundSystem::PlayStream(int channel, SoundStream stream)
{
    const Stream* found = FindStream(stream);
    if (found != nullptr && ChannelInRange(channel))
    {
        Note("PlayStream " + std::to_string(channel) + " " + found->file);
    }
}

SoundSample RecordingSoundSystem::LoadSample(int slot, const std::string& file)
{
    Note("LoadSample " + std::to_string(slot) + " " + file);
    if (slot < 0)
    {
        return SoundSample();
    }
    if (unreadable.count(file) != 0)
    {
        // A failed load empties the slot too, so older handles to it find nothing.
        samples.erase(slot);
        return SoundSample();
    }
    samples[slot] = file;
    return SoundSample(slot);
}

void RecordingSoundSystem::PlaySample(int channel, SoundSample sample)
{
    const std::string* file = FindSample(sample);
    if (file != nullptr && ChannelInRange(channel))
    {
        Note("PlaySample " + std::to_string(channel) + " " + *file);
    }
}

void RecordingSoundSystem::MarkUnreadable(const std::string& file)
{
    unreadable.insert(file);
}

const RecordingSoundSystem::Stream* RecordingSoundSystem::FindStream(SoundStream stream) const
{
    if (stream.IsEmpty() || stream.Id() >= static_cast<int>(streams.size()))
    {
        return nullptr;
    }
    return &streams[stream.Id()];
}

const std::string* RecordingSoundSystem::FindSample(SoundSample sample) const
{
    // An empty handle's id is -1, and LoadSample stores no negative slot.
    const auto found = samples.find(sample.Id());
    return found == samples.end() ? nullptr : &found->second;
}

bool RecordingSoundSystem::ChannelInRange(int channel) const
{
    return channel >= 0 && channel < channelCount;
}

void RecordingSoundSystem::Note(const std::string& call)
{
    calls.push_back(call);
}

void RecordingSoundSystem::SetVolumes(float music, float effects)
{
    musicVolume = music;
    effectsVolume = effects;
}
