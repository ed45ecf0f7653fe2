#pragma once

#include "SoundSystem.h"

#include <memory>

// The sound system for the game: the first Init opens the audio device and,
// when there is none (or JAXO_AUDIO=off), goes silent with one line on
// standard error.
std::unique_ptr<SoundSystem> CreateSoundSystem();
