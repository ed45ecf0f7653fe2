#pragma once

#include "SoundHandle.h"

#include <string>

// What the game asks of its sound output: one looping music stream and short
// effects on numbered channels. Every call returns at once; sounds that
// cannot be loaded come back as empty handles and then simply stay silent.
// All calls come from the UI thread.
class SoundSystem
{
public:
    SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    virtual ~SoundSystem() = default;

    // Starts output at mixRate Hz with channels 0 .. channels - 1 to play
    // on. False when it could not start; the calls below then do nothing.
    virtual bool Init(int mixRate, int channels) = 0;

    // Music is streamed from its file rather than held in memory. A looping
    // stream repeats for as long as it plays.
    virtual SoundStream OpenStream(const std::string& file, bool loop) = 0;
    // Asks a stream to loop; true when it is open and opened to loop, which
    // is what the caller waits for before starting it. The count is kept
    // for the record only: music runs for the whole session.
    virtual bool SetLoopCount(SoundStream stream, int count) = 0;
    // One stream plays at a time; starting another replaces it.
    virtual void PlayStream(int channel, SoundStream stream) = 0;

    // Loading into a slot already in use replaces that slot's sound, and
    // handles to the slot then play the new one.
    virtual SoundSample LoadSample(int slot, const std::string& file) = 0;
    // A new effect on a busy channel cuts off the one playing there.
    virtual void PlaySample(int channel, SoundSample sample) = 0;

    // Loudness of the music and of all effects, each from 0 (silent) to 1
    // (as recorded). Holds for sounds already playing and later ones, also
    // when set before Init.
    virtual void SetVolumes(float music, float effects) = 0;
};
