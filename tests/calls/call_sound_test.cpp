/*
 * Tests CallSound with the devices that PrivatePulse provides: a room that echoes, one with no
 * devices, and the default. A test puts the room and the environment variables in place before it
 * switches the sound on, because a change to them counts from the next switch. Microphone frames
 * come back through a channel and failures as lines in a list.
 */
#include "app/call_sound.h"

#include <pthread.h>

#include <gmock/gmock.h>

#include "base/channel.h"
#include "sound/private_pulse.h"
#include "sound/waves.h"
#include "support/scoped_env.h"
#include "support/wait.h"

namespace quilm::app {
namespace {

using audio::Samples;
using test::PrivatePulse;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Until the end of the scope, no thread of this process can be started: each asks for a stack larger than
// any machine has.
class NoNewThreads {
public:
    // The present default has to be read before it is replaced, since the destructor puts it back.
    // The new size, 1 << 62 bytes, is 4 EiB.
    NoNewThreads() {
        pthread_attr_t attributes;
        pthread_getattr_default_np(&attributes);
        pthread_attr_getstacksize(&attributes, &stack_size_);
        set_stack_size(std::size_t{1} << 62);
        pthread_attr_destroy(&attributes);
    }

    // A copy would restore the old size at its own end, while the first object still counts on the
    // huge one.
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

    ~NoNewThreads() { set_stack_size(stack_size_); }

private:
    static void set_stack_size(std::size_t size) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, size);
        pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
    }

    std::size_t stack_size_ = 0;
};

struct Sound : testing::Test {
    // Throws when no frame comes in time, which fails the test instead of hanging it.
    Samples next_frame() { return frames.receive_for(test::kPatience).value(); }

    // Plays noise, a frame for each frame heard, until the level of the last second heard is one that
    // `wanted` takes.
    template <class Wanted>
    bool microphone_comes_to(Wanted wanted) {
        const Samples noise = test::noise(audio::kSampleRate);
        return test::eventually([&] {
            Samples heard;
            while (heard.size() < audio::kSampleRate) {
                // The microphone sets the pace: each frame heard lets one of equal length be
                // played, from the same offset in the noise. The frames must add up to exactly one
                // second, or subspan would reach past the end.
                const Samples frame = next_frame();
                sound.play(std::span(noise).subspan(heard.size(), frame.size()));
                heard.insert(heard.end(), frame.begin(), frame.end());
            }
            return wanted(test::level(heard));
        });
    }

    test::ScopedEnv echo{"QUILM_ECHO", std::nullopt};
    test::ScopedEnv fake_mic{"QUILM_FAKE_MIC", std::nullopt};
    // The channel and the list stand before `sound` because members are destroyed in reverse
    // order: CallSound goes first, while what its callbacks write to still exists.
    Channel<Samples> frames;
    std::vector<std::string> failures;
    CallSound sound{[this](Samples frame) { frames.send(std::move(frame)); },
                    [this](std::string_view what, const std::string& why) {
                        failures.push_back(std::string(what) + ": " + why);
                    }};
};

TEST_F(Sound, KeepsTheSpeakerOutOfTheMicrophoneUnlessToldNotTo) {
    const PrivatePulse pulse(PrivatePulse::Room::Echoing);
    {
        const test::ScopedEnv off("QUILM_ECHO", "0");
        sound.set_call_sound(true);
        EXPECT_TRUE(microphone_comes_to([](double level) { return level > 1200; }));
        sound.set_call_sound(false);
    }
    const test::ScopedEnv still_on("QUILM_ECHO", "false");
    sound.set_call_sound(true);
    int quiet_seconds = 0;
    // Counts quiet seconds in all, not in a row: levels of 800, 90, 300 and 80 pass at the fourth.
    EXPECT_TRUE(microphone_comes_to([&](double level) { return level < 120 && ++quiet_seconds == 2; }));
    sound.set_call_sound(false);
    EXPECT_THAT(failures, IsEmpty());
}

TEST_F(Sound, ReportsEachDeviceThatIsMissing) {
    const PrivatePulse pulse(PrivatePulse::Room::NoDevices);
    // Switching off a sound that is not on must add no failure to the list.
    sound.set_call_sound(false);
    sound.set_call_sound(true);
    EXPECT_THAT(failures, ElementsAre("mic: no microphone", "speaker: no speaker"));
}

TEST_F(Sound, PutsAToneInTheMicrophonesPlaceOnRequest) {
    const PrivatePulse pulse(PrivatePulse::Room::NoDevices);
    const test::ScopedEnv fake("QUILM_FAKE_MIC", "");
    sound.set_call_sound(true);
    EXPECT_THAT(failures, ElementsAre("speaker: no speaker"));
    Samples first = next_frame();
    EXPECT_EQ(first.size(), audio::kFrameSamples);
    first.resize(5);
    EXPECT_THAT(first, ElementsAre(0, 1015, 2000, 2929, 3772));
    // The second frame does not start at 0 again, so the tone runs on across the border between
    // frames.
    EXPECT_EQ(next_frame().front(), -5025);
}

TEST_F(Sound, GoesOnWhenTheFakeMicrophoneCannotStart) {
    const PrivatePulse pulse;
    const test::ScopedEnv fake("QUILM_FAKE_MIC", "");
    {
        const NoNewThreads no_threads;
        sound.set_call_sound(true);
    }
    // The speaker's stream has a thread too.
    EXPECT_THAT(failures, ElementsAre(StartsWith("mic: "), StartsWith("speaker: ")));

    // Off and on again, now that threads can start: frames come, and the two earlier failures stay
    // the only ones.
    sound.set_call_sound(false);
    sound.set_call_sound(true);
    EXPECT_EQ(next_frame().size(), audio::kFrameSamples);
    EXPECT_THAT(failures, testing::SizeIs(2));
}

}  // namespace
}  // namespace quilm::app
