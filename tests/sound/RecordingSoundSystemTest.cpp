/*
 * Checks the sound system that plays nothing and writes down each call as a line of text. Other
 * sound tests compare against these lines, so their wording, their order and the rule for which
 * calls are left out are fixed here. Sample handles stand for slots, not for sounds: what a handle
 * plays depends on what its slot holds at that moment.
 */
#include "RecordingSoundSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

TEST(RecordingSoundSystem, RecordsStartUpAndEffectsInOrderWithTheirChannels)
{
    RecordingSoundSystem sound;
    sound.Init(22050, 33);
    const SoundStream music = sound.OpenStream("jungle.wav", true);
    ASSERT_TRUE(sound.SetLoopCount(music, 1));
    sound.PlayStream(32, music);
    const SoundSample hit = sound.LoadSample(0, "ow2.wav");
    const SoundSample launch = sound.LoadSample(1, "manic.wav");
    sound.PlaySample(31, launch);
    sound.PlaySample(0, hit);
    // The same effect twice on one channel gives two lines; repeats are not merged.
    sound.PlaySample(0, hit);

    EXPECT_THAT(sound.Calls(),
                ElementsAre("Init 22050 33", "OpenStream jungle.wav loop", "SetLoopCount jungle.wav 1",
                            "PlayStream 32 jungle.wav", "LoadSample 0 ow2.wav", "LoadSample 1 manic.wav",
                            "PlaySample 31 manic.wav", "PlaySample 0 ow2.wav", "PlaySample 0 ow2.wav"));
}

TEST(RecordingSoundSystem, LeavesOutPlaysThatWouldDoNothing)
{
    RecordingSoundSystem sound;
    sound.Init(22050, 33);
    const SoundSample hit = sound.LoadSample(0, "ow2.wav");
    const SoundStream music = sound.OpenStream("jungle.wav", true);
    // Clears the record but not the loaded sounds, so hit and music stay valid below.
    sound.ClearCalls();

    sound.PlaySample(0, SoundSample());
    sound.PlaySample(-1, hit);
    // Init asked for 33 channels, so 32 is the last one and 33 is just past the end.
    sound.PlaySample(33, hit);
    sound.PlaySample(0, SoundSample(7)); // a slot nothing was loaded into
    sound.PlayStream(0, SoundStream());
    sound.PlayStream(33, music);
    // One past the only stream opened, so a number that was never given out.
    sound.PlayStream(32, SoundStream(music.Id() + 1));
    EXPECT_FALSE(sound.SetLoopCount(SoundStream(), 1));

    EXPECT_THAT(sound.Calls(), IsEmpty());
}

TEST(RecordingSoundSystem, UnreadableFilesGiveEmptyHandlesAndEmptyTheirSlot)
{
    RecordingSoundSystem sound;
    sound.Init(22050, 33);
    const SoundSample before = sound.LoadSample(2, "boing_3.wav");
    ASSERT_FALSE(before.IsEmpty());
    // Marked after the first load, so slot 2 holds a sound that the failed reload has to clear.
    sound.MarkUnreadable("boing_3.wav");
    sound.MarkUnreadable("jungle.wav");

    EXPECT_TRUE(sound.LoadSample(2, "boing_3.wav").IsEmpty());
    EXPECT_TRUE(sound.OpenStream("jungle.wav", true).IsEmpty());
    sound.ClearCalls();
    // The handle itself is not empty; the play is left out because its slot now is.
    sound.PlaySample(0, before);
    EXPECT_THAT(sound.Calls(), IsEmpty());
}

TEST(RecordingSoundSystem, ReloadingASlotReplacesItsSound)
{
    RecordingSoundSystem sound;
    sound.Init(22050, 33);
    const SoundSample first = sound.LoadSample(0, "ow2.wav");
    const SoundSample second = sound.LoadSample(0, "manic.wav");
    sound.ClearCalls();
    // Both handles name slot 0, so the older one plays the newer sound too.
    sound.PlaySample(3, first);
    sound.PlaySample(4, second);
    EXPECT_THAT(sound.Calls(), ElementsAre("PlaySample 3 manic.wav", "PlaySample 4 manic.wav"));
}

TEST(RecordingSoundSystem, OnlyALoopingStreamAcceptsALoopCount)
{
    RecordingSoundSystem sound;
    sound.Init(22050, 33);
    EXPECT_TRUE(sound.SetLoopCount(sound.OpenStream("jungle.wav", true), 1));
    // Same file as above, so only the looping flag can make the difference.
    EXPECT_FALSE(sound.SetLoopCount(sound.OpenStream("jungle.wav", false), 1));
}
