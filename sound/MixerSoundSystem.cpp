#include "MixerSoundSystem.h"

#include "AssetFolder.h"

#include "MixerLibrary.h"
#include "SafeFile.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace
{

// Well beyond any sound the game plays (its music is a few MB).
constexpr std::size_t kLargestSoundFile = std::size_t{256} << 20;

// Frames per mixing buffer: about 23 ms at 22050 Hz, short enough that an
// effect starts with its key press.
constexpr int kBufferFrames = 512;

// Without a sound card, libasound prints a screenful of errors while SDL
// probes it; the caller says the same in one line. SDL loads the library at
// run time, so we reach its error hook the same way, and only while opening.
class QuietAlsa
{
public:
    QuietAlsa() : library(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) { SetHandler(&Ignore); }
    ~QuietAlsa()
    {
        SetHandler(nullptr);
        if (library != nullptr)
        {
            dlclose(library);
        }
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);

    static void Ignore(const char*, int, const char*, int, const char*, ...) {}

    void SetHandler(Handler handler)
    {
        if (library == nullptr)
        {
            return;
        }
        using SetFunction = int (*)(Handler);
        auto set = reinterpret_cast<SetFunction>(dlsym(library, "snd_lib_error_set_handler"));
        if (set != nullptr)
        {
            set(handler); // null puts back the library's own handler
        }
    }

    void* library;
};

int MixerVolume(float volume)
{
    // NaN falls to silence rather than to full loudness.
    const float clamped = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

} // namespace

struct MixerSoundSystem::Sounds
{
    struct Stream
    {
        Mix_Music* music = nullptr;
        bool loop = false;
    };

    const Stream* FindStream(SoundStream stream) const
    {
        if (stream.IsEmpty() || stream.Id() >= static_cast<int>(streams.size()))
        {
            return nullptr;
        }
        return &streams[stream.Id()];
    }

    Mix_Chunk* FindChunk(SoundSample sample) const
    {
        const auto found = chunks.find(sample.Id());
        return found == chunks.end() ? nullptr : found->second;
    }

    void FreeAll(const MixerLibrary& mixer)
    {
        mixer.HaltMusic();
        for (const Stream& stream : streams)
        {
            mixer.FreeMusic(stream.music);
        }
        streams.clear();
        mixer.HaltChannel(-1);
        for (const auto& [slot, chunk] : chunks)
        {
            mixer.FreeChunk(chunk);
        }
        chunks.clear();
    }

    std::vector<Stream> streams;
    std::map<int, Mix_Chunk*> chunks;
};

MixerSoundSystem::MixerSoundSystem() : sounds(std::make_unique<Sounds>()) {}

MixerSoundSystem::~MixerSoundSystem()
{
    if (!open)
    {
        return;
    }
    sounds->FreeAll(*mixer);
    mixer->CloseAudio();
    mixer->QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSoundSystem::Init(int mixRate, int channels)
{
    if (mixRate <= 0 || channels <= 0)
    {
        failureReason = "bad mixing rate or channel count";
        return false;
    }
    if (!open && !OpenDevice(mixRate))
    {
        return false;
    }
    channelCount = mixer->AllocateChannels(channels);
    ApplyVolumes();
    return true;
}

bool MixerSoundSystem::OpenDevice(int mixRate)
{
    const MixerLibrary* library = MixerLibrary::Get(&failureReason);
    if (library == nullptr)
    {
        return false;
    }
    // SDL would otherwise take over Ctrl+C, which must still end the game.
    library->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QuietAlsa quiet;
    if (library->InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        failureReason = library->GetError();
        return false;
    }
    const char* driver = library->GetCurrentAudioDriver();
    if (driver != nullptr && std::strcmp(driver, "disk") == 0)
    {
        failureReason = "SDL's disk driver writes files, not sound";
        library->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (library->OpenAudio(mixRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0)
    {
        failureReason = library->GetError();
        library->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    failureReason.clear();
    mixer = library;
    open = true;
    return true;
}

SoundStream MixerSoundSystem::OpenStream(const std::string& name, bool loop)
{
    const std::string file = AssetFolder::Locate(name);
    if (!open)
    {
        return SoundStream();
    }
    std::string error;
    // The library opens the file itself: a pipe would stop the game for ever.
    if (!SafeFile::IsRegular(file, kLargestSoundFile, error))
    {
        return SoundStream();
    }
    Mix_Music* music = mixer->LoadMUS(file.c_str());
    if (music == nullptr)
    {
        return SoundStream();
    }
    sounds->streams.push_back({music, loop});
    return SoundStream(static_cast<int>(sounds->streams.size()) - 1);
}

bool MixerSoundSystem::SetLoopCount(SoundStream stream, int)
{
    const Sounds::Stream* found = sounds->FindStream(stream);
    return found != nullptr && found->loop;
}

void MixerSoundSystem::PlayStream(int channel, SoundStream stream)
{
    const Sounds::Stream* found = sounds->FindStream(stream);
    if (found != nullptr && ChannelInRange(channel))
    {
        mixer->PlayMusic(found->music, found->loop ? -1 : 0);
    }
}

SoundSample MixerSoundSystem::LoadSample(int slot, const std::string& name)
{
    const std::string file = AssetFolder::Locate(name);
    if (!open || slot < 0)
    {
        return SoundSample();
    }
    std::string error;
    // Nothing loaded from a pipe or device: the slot is silenced as for a missing file.
    Mix_Chunk* chunk = SafeFile::IsRegular(file, kLargestSoundFile, error)
                           ? mixer->LoadWAV_RW(mixer->RWFromFile(file.c_str(), "rb"), 1)
                           : nullptr;
    const auto old = sounds->chunks.find(slot);
    if (old != sounds->chunks.end())
    {
        mixer->FreeChunk(old->second); // also halts the channels playing it
        sounds->chunks.erase(old);
    }
    if (chunk == nullptr)
    {
        return SoundSample();
    }
    sounds->chunks[slot] = chunk;
    return SoundSample(slot);
}

void MixerSoundSystem::PlaySample(int channel, SoundSample sample)
{
    Mix_Chunk* chunk = sounds->FindChunk(sample);
    if (chunk != nullptr && ChannelInRange(channel))
    {
        mixer->PlayChannelTimed(channel, chunk, 0, -1);
    }
}

bool MixerSoundSystem::IsChannelBusy(int channel) const
{
    return ChannelInRange(channel) && mixer->Playing(channel) != 0;
}

bool MixerSoundSystem::IsStreamPlaying() const
{
    return open && mixer->PlayingMusic() != 0;
}

bool MixerSoundSystem::ChannelInRange(int channel) const
{
    return open && channel >= 0 && channel < channelCount;
}

void MixerSoundSystem::SetVolumes(float music, float effects)
{
    musicVolume = music;
    effectsVolume = effects;
    ApplyVolumes();
}

void MixerSoundSystem::ApplyVolumes() const
{
    if (!open)
    {
        return;
    }
    mixer->VolumeMusic(MixerVolume(musicVolume));
    mixer->Volume(-1, MixerVolume(effectsVolume));
}

int MixerSoundSystem::MusicMixerVolume() const
{
    return open ? mixer->VolumeMusic(-1) : -1;
}

int MixerSoundSystem::ChannelMixerVolume(int channel) const
{
    return ChannelInRange(channel) ? mixer->Volume(channel, -1) : -1;
}
