/*
 * Checks how the sound system picks between a real device and a silent recorder when Init runs.
 * Each test first sets the environment that steers the choice, then builds the system, then calls
 * Init with stderr captured. SilentRecord() tells the outcome: null before Init and after a device
 * has opened, otherwise the recorder that took the calls.
 */
#include "AutoSoundSystem.h"
#include "RecordingSoundSystem.h"

#include "SoundTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{

struct SilentCase
{
    // Becomes the suffix of the test's name, so it may hold letters, digits and underscores only.
    const char* name;
    const char* variable;
    const char* value;
    // Text the notice must contain besides "sound is off".
    const char* notice;
};

class AutoSoundSystemSilence : public testing::TestWithParam<SilentCase>
{
};

} // namespace

TEST_P(AutoSoundSystemSilence, GoesSilentWithOneNoticeAndRecords)
{
    TempDir dir;
    // Where SDL's disk driver would write, were it let through.
    ScopedEnv diskFile("SDL_DISKAUDIOFILE", dir.File("sdlaudio.raw").c_str());
    // Declared after dir, so both variables are put back before the directory is removed.
    ScopedEnv setting(GetParam().variable, GetParam().value);
    AutoSoundSystem sound;

    testing::internal::CaptureStderr();
    const bool started = sound.Init(22050, 33);
    const std::string notice = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(started);
    // Exactly one newline means one full line: a second message or a missing line end would both
    // fail.
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
    EXPECT_THAT(notice, HasSubstr("sound is off"));
    EXPECT_THAT(notice, HasSubstr(GetParam().notice));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sdlaudio.raw")));

    ASSERT_NE(sound.SilentRecord(), nullptr);
    // The load is an argument of the play, so it runs and is recorded first.
    sound.PlaySample(5, sound.LoadSample(0, "ow2.wav"));
    EXPECT_THAT(sound.SilentRecord()->Calls(),
                ElementsAre("Init 22050 33", "LoadSample 0 ow2.wav", "PlaySample 5 ow2.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    , AutoSoundSystemSilence,
    testing::Values(SilentCase{"SwitchedOff", "JAXO_AUDIO", "off", "JAXO_AUDIO=off"},
                    SilentCase{"DiskDriver", "SDL_AUDIODRIVER", "disk", "no audio device (SDL's disk driver"},
                    SilentCase{"UnknownDriver", "SDL_AUDIODRIVER", "no-such-driver", "no audio device ("}),
    [](const testing::TestParamInfo<SilentCase>& info) { return info.param.name; });

// Without a sound card the ALSA library would print a screenful of its own.
TEST(AutoSoundSystem, NoticeStaysOneLineWhenAlsaFindsNoCard)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    AutoSoundSystem sound;
    testing::internal::CaptureStderr();
    sound.Init(22050, 33);
    const std::string notice = testing::internal::GetCapturedStderr();
    // No recorder means a device did open, so there is no notice to judge.
    if (sound.SilentRecord() == nullptr)
    {
        GTEST_SKIP() << "this machine has a sound card";
    }
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
}

TEST(AutoSoundSystem, DoesNothingBeforeInit)
{
    AutoSoundSystem sound;
    EXPECT_TRUE(sound.LoadSample(0, "ow2.wav").IsEmpty());
    EXPECT_TRUE(sound.OpenStream("jungle.wav", true).IsEmpty());
    // The handles here are made by hand, since nothing can be opened before Init to get a real
    // one.
    EXPECT_FALSE(sound.SetLoopCount(SoundStream(0), 1));
    sound.PlaySample(0, SoundSample(0));
    EXPECT_EQ(sound.SilentRecord(), nullptr);
}

TEST(AutoSoundSystem, PlaysThroughTheDeviceWhenOneOpens)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AutoSoundSystem sound;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sound.Init(22050, 33));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), IsEmpty());
    EXPECT_EQ(sound.SilentRecord(), nullptr);
}

TEST(AutoSoundSystem, HandsVolumesSetBeforeInitToTheSilentChoice)
{
    ScopedEnv off("JAXO_AUDIO", "off");
    AutoSoundSystem sound;
    sound.SetVolumes(0.25f, 0.5f);
    testing::internal::CaptureStderr();
    sound.Init(22050, 33);
    // Ends the capture and drops the notice, which other tests check.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(sound.SilentRecord(), nullptr);
    // Exact comparison works because 0.25 and 0.5 have exact float values.
    EXPECT_EQ(sound.SilentRecord()->MusicVolume(), 0.25f);
    EXPECT_EQ(sound.SilentRecord()->EffectsVolume(), 0.5f);
}
