/*
 * Makes the program's sound system, handing callers an AutoSoundSystem they own.
 */
#include "CreateSoundSystem.h"

#include "AutoSoundSystem.h"

std::unique_ptr<SoundSystem> CreateSoundSystem()
{
    return std::make_unique<AutoSoundSystem>();
}
