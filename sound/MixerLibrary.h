#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

// SDL2_mixer and SDL, opened at run time on first use rather than by the
// program loader: they pull in some forty decoder and audio libraries that
// would otherwise be mapped and relocated before the first frame. Opened
// once per process and never closed, as SDL keeps threads of its own.
class MixerLibrary
{
public:
    // The library, or null with the reason in error when it cannot be opened
    // or lacks a function used here. The answer is the same on every call.
    static const MixerLibrary* Get(std::string* error);

    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
    decltype(&SDL_RWFromFile) RWFromFile = nullptr;

    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;

private:
    MixerLibrary() = default;
    // Fills the table from the opened library; the first missing name, if any.
    std::string Resolve(void* library);
};
