/*
 * Runs the real mixer against SDL's dummy driver and checks playback, bad input, volumes and
 * shutdown. The fixture sets the driver, writes a two-second tone and opens the device before each
 * of its tests; tests about the time before Init, or about exit, build their own system instead.
 * Results are read back from the mixer's state, such as busy channels and volume levels, since
 * nothing can be heard.
 */
#include "MixerSoundSystem.h"

#include "SoundTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kRate = 22050;
// Channels run from 0 to 32, so 33 is the first number out of range.
constexpr int kChannels = 33;

// SDL's dummy driver mixes in real time into nothing, so sounds play and end
// on time without a sound card.
class MixerSoundSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file must exist before a test loads it, and two seconds keep the tone sounding while
        // the test looks at the channels.
        WriteToneWav(tone, kRate, 2.0);
        ASSERT_TRUE(sound.Init(kRate, kChannels)) << sound.FailureReason();
    }

    // Scans every channel, so it also catches a sound that started on the wrong one.
    bool AnyChannelBusy() const
    {
        for (int channel = 0; channel < kChannels; ++channel)
        {
            if (sound.IsChannelBusy(channel))
            {
                return true;
            }
        }
        return false;
    }

    // Member order matters: the driver is set before sound is built and put back after it is
    // destroyed, and tone needs dir to exist already.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    const std::string tone = dir.File("tone.wav");
    MixerSoundSystem sound;
};

} // namespace

TEST_F(MixerSoundSystemTest, PlaysASampleOnTheNamedChannelOnly)
{
    const SoundSample sample = sound.LoadSample(0, tone);
    ASSERT_FALSE(sample.IsEmpty());

    sound.PlaySample(31, sample);
    sound.PlaySample(31, sample); // replaces the effect still playing there

    EXPECT_TRUE(sound.IsChannelBusy(31));
    EXPECT_FALSE(sound.IsChannelBusy(30));
    EXPECT_FALSE(sound.IsChannelBusy(0));
}

TEST_F(MixerSoundSystemTest, IgnoresEmptyHandlesAndChannelsOutOfRange)
{
    const SoundSample sample = sound.LoadSample(0, tone);
    sound.PlaySample(0, SoundSample());
    // Slot 5 was never loaded, so this handle has a number but no sound behind it.
    sound.PlaySample(0, SoundSample(5));
    sound.PlaySample(-1, sample);
    sound.PlaySample(kChannels, sample);
    sound.PlayStream(kChannels - 1, SoundStream());
    sound.PlayStream(kChannels - 1, SoundStream(3));

    EXPECT_FALSE(AnyChannelBusy());
    EXPECT_FALSE(sound.IsStreamPlaying());
    EXPECT_FALSE(sound.SetLoopCount(SoundStream(), 1));
}

TEST_F(MixerSoundSystemTest, PlaysALoopingStreamOnceItAcceptsTheLoopCount)
{
    const SoundStream music = sound.OpenStream(tone, true);
    ASSERT_FALSE(music.IsEmpty());
    ASSERT_TRUE(sound.SetLoopCount(music, 1));
    // Opens a second stream while the first is still to be played, so this also checks that the
    // later opening leaves music usable.
    EXPECT_FALSE(sound.SetLoopCount(sound.OpenStream(tone, false), 1));

    sound.PlayStream(32, music);

    EXPECT_TRUE(sound.IsStreamPlaying());
    EXPECT_FALSE(AnyChannelBusy()); // the music keeps off the effect channels
}

TEST_F(MixerSoundSystemTest, MissingOrCorruptFilesGiveEmptyHandles)
{
    const std::string truncated = dir.File("truncated.wav");
    const std::string garbage = dir.File("garbage.wav");
    const std::string empty = dir.File("empty.wav");
    WriteBytes(truncated, "RIFF\x24\x10\x00\x00WAVEfmt ");
    WriteBytes(garbage, std::string(400, '\x5a'));
    WriteBytes(empty, "");

    // The last entry is the directory itself: joining an empty name to its path only adds a
    // separator.
    for (const std::string& file : {dir.File("missing.wav"), truncated, garbage, empty, dir.File("")})
    {
        SCOPED_TRACE(file);
        const SoundSample sample = sound.LoadSample(1, file);
        EXPECT_TRUE(sample.IsEmpty());
        EXPECT_TRUE(sound.OpenStream(file, true).IsEmpty());
        // Playing the result of a failed load must be harmless, as a caller may not check the
        // handle.
        sound.PlaySample(0, sample);
        EXPECT_FALSE(sound.IsChannelBusy(0));
    }
}

TEST_F(MixerSoundSystemTest, AFailedReloadSilencesTheSlot)
{
    const SoundSample sample = sound.LoadSample(2, tone);
    sound.PlaySample(4, sample);
    ASSERT_TRUE(sound.IsChannelBusy(4));

    EXPECT_TRUE(sound.LoadSample(2, dir.File("missing.wav")).IsEmpty());

    // The failed load must stop the channel already playing the slot's old sound.
    EXPECT_FALSE(sound.IsChannelBusy(4));
    // The old handle still names slot 2, which is now empty, so nothing may start.
    sound.PlaySample(4, sample);
    EXPECT_FALSE(sound.IsChannelBusy(4));
}

TEST_F(MixerSoundSystemTest, LeavesCtrlCToEndTheProgram)
{
    struct sigaction action = {};
    // With a null new action, sigaction only reads the current one. SDL can install its own SIGINT
    // handler when it starts, and SetUp has already run Init.
    sigaction(SIGINT, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(MixerSoundSystem, DoesNothingBeforeInit)
{
    TempDir dir;
    WriteToneWav(dir.File("tone.wav"), kRate, 0.1);
    // A plain TEST, as the fixture would already have called Init. The file is real, so the empty
    // handles come from the missing Init and not from a bad path.
    MixerSoundSystem sound;
    EXPECT_TRUE(sound.LoadSample(0, dir.File("tone.wav")).IsEmpty());
    EXPECT_TRUE(sound.OpenStream(dir.File("tone.wav"), true).IsEmpty());
    sound.PlaySample(0, SoundSample(0));
    EXPECT_FALSE(sound.IsChannelBusy(0));
}

// The game world is destroyed at program exit, with effects and music still
// playing on the mixer's own thread.
TEST(MixerSoundSystemDeathTest, ClosesCleanlyAtProgramExit)
{
    // This style runs the test program afresh for the child instead of only forking, which matters
    // once threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    TempDir dir;
    const std::string tone = dir.File("tone.wav");
    WriteToneWav(tone, kRate, 2.0);
    // The system is static because std::exit destroys static objects but not locals; its
    // destructor therefore runs during exit, with music and an effect still playing. A crash there
    // would end the child by a signal instead of with code 0.
    EXPECT_EXIT(
        {
            static MixerSoundSystem sound;
            sound.Init(kRate, kChannels);
            const SoundStream music = sound.OpenStream(tone, true);
            sound.PlayStream(32, music);
            sound.PlaySample(0, sound.LoadSample(0, tone));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Volumes reach the music line and every channel, clamped to the mixer's
// range; NaN is silence, not full loudness.
TEST_F(MixerSoundSystemTest, SetsMusicAndEffectsVolumesClamped)
{
    // Full volume is 128, so 0.5 gives 64, 0.25 gives 32 and 0.75 gives 96.
    const struct
    {
        float music;
        float effects;
        int musicLevel;
        int effectsLevel;
    } cases[] = {{1.0f, 1.0f, 128, 128},
                 {0.5f, 0.25f, 64, 32},
                 {0.0f, 0.0f, 0, 0},
                 {2.0f, -1.0f, 128, 0},
                 {NAN, 0.75f, 0, 96}};
    for (const auto& c : cases)
    {
        sound.SetVolumes(c.music, c.effects);
        EXPECT_EQ(sound.MusicMixerVolume(), c.musicLevel) << c.music;
        EXPECT_EQ(sound.ChannelMixerVolume(0), c.effectsLevel) << c.effects;
        // The first and last channels stand for all of them; a loop that stopped one short would
        // fail here.
        EXPECT_EQ(sound.ChannelMixerVolume(kChannels - 1), c.effectsLevel) << c.effects;
    }
}

TEST(MixerSoundSystem, KeepsVolumesSetBeforeTheDeviceOpens)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    MixerSoundSystem sound;
    // No device is open yet, so the values have to be kept and applied by Init.
    sound.SetVolumes(0.5f, 0.0f);
    ASSERT_TRUE(sound.Init(kRate, kChannels)) << sound.FailureReason();
    EXPECT_EQ(sound.MusicMixerVolume(), 64);
    EXPECT_EQ(sound.ChannelMixerVolume(5), 0);
}
