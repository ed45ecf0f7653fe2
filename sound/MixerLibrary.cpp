/*
 * Opens the mixer library at run time and fills a table of function pointers from it by name. Get
 * does the work on its first call and keeps either the complete table or the failure text in a
 * static, which later calls read back. Resolve does the lookups and names the first function it
 * misses, which makes Get give up the whole table.
 */
#include "MixerLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace
{
// The run-time package's name for the library, stable across 2.x.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";
} // namespace

const MixerLibrary* MixerLibrary::Get(std::string* error)
{
    struct Opened
    {
        MixerLibrary table;
        std::string failure;
        bool ok = false;
    };
    // The static is initialised once, even if threads arrive together. A failure is kept as well,
    // so a later call repeats the reason without trying again.
    static const Opened opened = []
    {
        Opened result;
        // Local: SDL's names stay out of the program's own lookups.
        void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            // dlerror clears its message once read, so the one result is kept and tested.
            const char* reason = dlerror();
            result.failure = reason ? reason : std::string(kLibraryName) + " cannot be opened";
            return result;
        }
        const std::string missing = result.table.Resolve(library);
        if (!missing.empty())
        {
            result.failure = std::string(kLibraryName) + " lacks " + missing;
            dlclose(library);
            return result;
        }
        result.ok = true;
        return result;
    }();
    if (!opened.ok && error)
    {
        *error = opened.failure;
    }
    return opened.ok ? &opened.table : nullptr;
}

std::string MixerLibrary::Resolve(void* library)
{
    std::string missing;
    // The cast takes its type from the field passed in, so one lambda serves every signature. If
    // two names are absent, the first stays in missing.
    const auto find = [library, &missing](const char* name, auto& function)
    {
        // dlsym on the mixer's handle also searches SDL, which it depends on.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (function == nullptr && missing.empty())
        {
            missing = name;
        }
    };
    find("SDL_SetHint", SetHint);
    find("SDL_InitSubSystem", InitSubSystem);
    find("SDL_QuitSubSystem", QuitSubSystem);
    find("SDL_GetError", GetError);
    find("SDL_GetCurrentAudioDriver", GetCurrentAudioDriver);
    find("SDL_RWFromFile", RWFromFile);
    find("Mix_OpenAudio", OpenAudio);
    find("Mix_CloseAudio", CloseAudio);
    find("Mix_AllocateChannels", AllocateChannels);
    find("Mix_LoadMUS", LoadMUS);
    find("Mix_FreeMusic", FreeMusic);
    find("Mix_PlayMusic", PlayMusic);
    find("Mix_HaltMusic", HaltMusic);
    find("Mix_PlayingMusic", PlayingMusic);
    find("Mix_VolumeMusic", VolumeMusic);
    find("Mix_LoadWAV_RW", LoadWAV_RW);
    find("Mix_FreeChunk", FreeChunk);
    find("Mix_PlayChannelTimed", PlayChannelTimed);
    find("Mix_HaltChannel", HaltChannel);
    find("Mix_Playing", Playing);
    find("Mix_Volume", Volume);
    return missing;
}
