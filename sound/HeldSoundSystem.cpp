/*
 * Queues calls for an inner sound system until Release runs them in their original order; from
 * then on they go straight through. Since the inner handles do not exist while calls are held,
 * callers get this class's own: an index into streams or a sample slot, translated when the call
 * runs. The first PlaySample releases the queue by itself.
 */
#include "HeldSoundSystem.h"

#include <utility>

HeldSoundSystem::HeldSoundSystem(std::unique_ptr<SoundSystem> inner) : inner(std::move(inner)) {}

HeldSoundSystem::~HeldSoundSystem() = default;

void HeldSoundSystem::Release()
{
    if (released)
    {
        return;
    }
    // Set before the loop, so a call made during the replay goes straight through and cannot add
    // to the queue being run.
    released = true;
    for (const auto& call : std::exchange(held, {}))
    {
        call();
    }
}

void HeldSoundSystem::Pass(std::function<void()> call)
{
    if (released)
    {
        call();
    }
    else
    {
        held.push_back(std::move(call));
    }
}

bool HeldSoundSystem::Init(int mixRate, int channels)
{
    if (released)
    {
        return inner->Init(mixRate, channels);
    }
    held.push_back([this, mixRate, channels] { inner->Init(mixRate, channels); });
    // Means queued, not opened: the inner result comes at Release and is not kept.
    return true;
}

SoundStream HeldSoundSystem::OpenStream(const std::string& file, bool loop)
{
    // The entry exists before the call runs, now or later. The call captures the index, since a
    // reference could dangle when the vector grows.
    const std::size_t id = streams.size();
    streams.push_back({SoundStream(), loop});
    Pass([this, id, file, loop] { streams[id].inner = inner->OpenStream(file, loop); });
    if (released && streams[id].inner.IsEmpty())
    {
        return SoundStream();
    }
    return SoundStream(int(id));
}

bool HeldSoundSystem::SetLoopCount(SoundStream stream, int count)
{
    if (released)
    {
        return inner->SetLoopCount(InnerStream(stream), count);
    }
    if (stream.IsEmpty() || stream.Id() >= int(streams.size()))
    {
        return false;
    }
    held.push_back([this, stream, count] { inner->SetLoopCount(InnerStream(stream), count); });
    // The inner system cannot be asked yet, so the answer is the loop flag the stream was opened
    // with.
    return streams[std::size_t(stream.Id())].loop;
}

void HeldSoundSystem::PlayStream(int channel, SoundStream stream)
{
    Pass([this, channel, stream] { inner->PlayStream(channel, InnerStream(stream)); });
}

SoundSample HeldSoundSystem::LoadSample(int slot, const std::string& file)
{
    Pass(
        [this, slot, file]
        {
            const SoundSample loaded = inner->LoadSample(slot, file);
            if (slot >= 0)
            {
                samples[slot] = loaded;
            }
        });
    // While held, a slot of 0 or more gets a handle before its file is tried. Loading a slot again
    // makes earlier handles for it play the new sample.
    if (slot < 0 || (released && samples[slot].IsEmpty()))
    {
        return SoundSample();
    }
    return SoundSample(slot);
}

void HeldSoundSystem::PlaySample(int channel, SoundSample sample)
{
    // Has to come before the lookup, because the queued loads fill samples.
    Release();
    const auto found = samples.find(sample.Id());
    if (found != samples.end())
    {
        inner->PlaySample(channel, found->second);
    }
}

void HeldSoundSystem::SetVolumes(float music, float effects)
{
    // Not queued, so it can reach the inner system ahead of a held Init.
    inner->SetVolumes(music, effects);
}

SoundStream HeldSoundSystem::InnerStream(SoundStream stream) const
{
    if (stream.IsEmpty() || stream.Id() >= int(streams.size()))
    {
        return SoundStream();
    }
    return streams[std::size_t(stream.Id())].inner;
}
