/*
 * Checks a wrapper that holds sound calls back from the system inside it until Release() or the
 * first effect, then passes them on in order. The fixture keeps a raw pointer to the recorder
 * inside, so a test can compare what the game asked for with what has got through. While calls are
 * held, loads and opens answer with provisional handles, and these must lead to the right sounds
 * after the release.
 */
#include "HeldSoundSystem.h"
#include "RecordingSoundSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{

// The held system over a recording one the test can still see.
struct Held
{
    // The pointer is taken before the move, which leaves inner empty.
    Held()
    {
        auto inner = std::make_unique<RecordingSoundSystem>();
        record = inner.get();
        sound = std::make_unique<HeldSoundSystem>(std::move(inner));
    }

    // What the game asks at start-up: music on its channel, three effects.
    void StartUp()
    {
        // A failed ASSERT returns from StartUp only; the calling test carries on.
        ASSERT_TRUE(sound->Init(22050, 33));
        const SoundStream music = sound->OpenStream("jungle.wav", true);
        ASSERT_FALSE(music.IsEmpty());
        ASSERT_TRUE(sound->SetLoopCount(music, 1));
        sound->PlayStream(32, music);
        hit = sound->LoadSample(0, "ow2.wav");
        jump = sound->LoadSample(2, "boing_3.wav");
    }

    // Not owned: valid as long as sound, which owns the recorder, is alive.
    RecordingSoundSystem* record = nullptr;
    std::unique_ptr<HeldSoundSystem> sound;
    SoundSample hit;
    SoundSample jump;
};

// The calls StartUp makes, in the recorder's wording and in the order they must arrive.
const char* const kStartUpCalls[] = {"Init 22050 33",
                                     "OpenStream jungle.wav loop",
                                     "SetLoopCount jungle.wav 1",
                                     "PlayStream 32 jungle.wav",
                                     "LoadSample 0 ow2.wav",
                                     "LoadSample 2 boing_3.wav"};

} // namespace

TEST(HeldSoundSystem, PassesNothingOnUntilReleasedThenEverythingInOrder)
{
    Held held;
    held.StartUp();
    held.sound->SetVolumes(0.5f, 0.25f);
    EXPECT_THAT(held.record->Calls(), IsEmpty());
    // Volumes hold before Init, so they need not wait.
    EXPECT_EQ(held.record->MusicVolume(), 0.5f);

    held.sound->Release();
    EXPECT_THAT(held.record->Calls(), testing::ElementsAreArray(kStartUpCalls));

    held.record->ClearCalls();
    held.sound->PlaySample(3, held.jump);
    // A second release must not replay the start-up calls; only the effect played since may show
    // up.
    held.sound->Release();
    EXPECT_THAT(held.record->Calls(), ElementsAre("PlaySample 3 boing_3.wav"));
}

TEST(HeldSoundSystem, AnEffectReleasesAtOnceSoItIsHeard)
{
    Held held;
    held.StartUp();
    held.sound->PlaySample(0, held.hit);
    EXPECT_TRUE(held.sound->Released());
    // A copy, because the effect that caused the release is expected after all the start-up calls.
    std::vector<std::string> expected(std::begin(kStartUpCalls), std::end(kStartUpCalls));
    expected.push_back("PlaySample 0 ow2.wav");
    EXPECT_EQ(held.record->Calls(), expected);
}

TEST(HeldSoundSystem, HandlesFollowTheInnerSystemOnceReleased)
{
    Held held;
    // Marked before StartUp, yet StartUp's load still gives a handle: the recorder meets the bad
    // file only when the call is passed on.
    held.record->MarkUnreadable("ow2.wav");
    held.StartUp();
    held.sound->Release();
    held.record->ClearCalls();

    // Held, the load looked fine; released, its slot plays nothing.
    held.sound->PlaySample(0, held.hit);
    EXPECT_THAT(held.record->Calls(), IsEmpty());
    // After release, failures show at once.
    EXPECT_TRUE(held.sound->LoadSample(1, "ow2.wav").IsEmpty());
    EXPECT_TRUE(held.sound->OpenStream("ow2.wav", false).IsEmpty());
    EXPECT_TRUE(held.sound->LoadSample(-1, "manic.wav").IsEmpty());

    // A reloaded slot plays its new sound through the old handle.
    held.sound->LoadSample(2, "manic.wav");
    // Drops the record of the reload, so only the play is compared.
    held.record->ClearCalls();
    held.sound->PlaySample(4, held.jump);
    EXPECT_THAT(held.record->Calls(), ElementsAre("PlaySample 4 manic.wav"));
}

TEST(HeldSoundSystem, RefusesHandlesItNeverGave)
{
    Held held;
    held.sound->Init(22050, 33);
    // An empty handle, a number never given out and a stream opened without looping are refused
    // while calls are still held.
    EXPECT_FALSE(held.sound->SetLoopCount(SoundStream(), 1));
    EXPECT_FALSE(held.sound->SetLoopCount(SoundStream(3), 1));
    EXPECT_FALSE(held.sound->SetLoopCount(held.sound->OpenStream("manic.wav", false), 1));
    held.sound->PlaySample(0, SoundSample(5));
    held.sound->PlayStream(32, SoundStream(9));
    // Release is not called here, so one of the two plays above must have let the held calls
    // through without being recorded itself. The refused count on the real stream is still passed
    // on; the two on unknown streams are not.
    EXPECT_THAT(held.record->Calls(),
                ElementsAre("Init 22050 33", "OpenStream manic.wav once", "SetLoopCount manic.wav 1"));
}
