/*
 * Runs microphone and speaker streams against a sound server private to the test and checks what
 * comes through by pitch and loudness. Sound arrives some time after a stream starts, so these
 * checks are polled rather than made once. One test takes the server away under a running stream,
 * and another starts a server without devices to get the errors.
 */
#include "audio/devices.h"

#include <atomic>
#include <utility>

#include <gmock/gmock.h>

#include "audio/device_stream.h"
#include "base/channel.h"
#include "sound/private_pulse.h"
#include "sound/waves.h"
#include "support/wait.h"

namespace quilm::audio {
namespace {

using test::PrivatePulse;

TEST(Devices, TheMicrophoneDeliversWhatIsSpokenIntoIt) {
    PrivatePulse pulse;
    pulse.speak(test::tone(700, kSampleRate));
    Channel<Samples> frames;
    // Starting under this name has to succeed: an unmatched device name is not an error.
    const auto microphone =
        Microphone::start("no such device", nullptr, [&](Samples frame) { frames.send(std::move(frame)); });
    ASSERT_TRUE(microphone) << microphone.error();

    const Samples spoken = test::tone(700, kFrameSamples);
    EXPECT_TRUE(test::eventually([&] {
        // An empty queue yields an empty frame instead of blocking the poll.
        const Samples frame = frames.try_receive().value_or(Samples{});
        return test::main_frequency(frame) == 700 && std::abs(test::decibels_lost(spoken, frame)) < 0.5;
    }));
}

TEST(Devices, TheSpeakerSoundsWhatIsPushedAndReportsItsLatency) {
    const PrivatePulse pulse;
    const Samples minute = test::tone(300, 60 * kSampleRate);
    // The bound equals the tone's length, so one push holds the full minute.
    JitterBuffer source(kFrameSamples, minute.size());
    source.push(minute);
    const auto far_end = std::make_shared<FarEnd>();
    const auto speaker = Speaker::start(std::nullopt, source, far_end);
    ASSERT_TRUE(speaker) << speaker.error();

    EXPECT_TRUE(test::eventually([&] {
        const Samples heard = pulse.record(100).speaker;
        return test::main_frequency(heard) == 300 && std::abs(test::decibels_lost(minute, heard)) < 0.5;
    }));
    EXPECT_TRUE(test::eventually([&] { return far_end->latency() > 0; }));
}

TEST(Devices, StreamsGoOnWhenTheSoundServerGoes) {
    struct Watched final : StreamClient {
        explicit Watched(std::atomic<int>& count) : watches(count) {}
        void on_watch(Millis) override { ++watches; }
        std::atomic<int>& watches;
    };
    for (const Direction direction : {Direction::Output, Direction::Input}) {
        // Held in an optional so that the server can be destroyed below while the stream lives on.
        std::optional<PrivatePulse> pulse(std::in_place);
        // Declared before the stream, so it outlives the clients that count through a reference to
        // it.
        std::atomic<int> watches = 0;
        const auto stream = start_stream(direction, std::nullopt,
                                         [&](DeviceFormat) { return std::make_unique<Watched>(watches); });
        ASSERT_TRUE(stream) << stream.error();
        pulse.reset();
        // Read after the server is gone, so the ten further calls cannot be earlier ones.
        const int before = watches;
        EXPECT_TRUE(test::eventually([&] { return watches >= before + 10; }));
    }
}

TEST(Devices, SayWhenThereAreNone) {
    const PrivatePulse pulse(PrivatePulse::Room::NoDevices);
    JitterBuffer source(1, 1);
    EXPECT_EQ(Microphone::start(std::nullopt, nullptr, {}).error(), "no microphone");
    EXPECT_EQ(Speaker::start(std::nullopt, source, nullptr).error(), "no speaker");
}

}  // namespace
}  // namespace quilm::audio
