#include <dlfcn.h>

#include <optional>

#include <cubeb/cubeb.h>
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "audio/devices.h"
#include "base/channel.h"
#include "sound/private_pulse.h"
#include "sound/waves.h"
#include "support/wait.h"

namespace {

// What every device claims to have, while set. No sound server lets a device claim a rate or a channel
// count of 0, but a driver may.
std::optional<quilm::audio::DeviceFormat> claimed;
// While set, the devices cannot be listed, as with an audio system that does not tell.
bool unlisted = false;

}  // namespace

// Takes the place of cubeb's own, which it calls.
extern "C" int cubeb_enumerate_devices(cubeb* context, cubeb_device_type type,
                                       cubeb_device_collection* collection) {
    using Enumerate = int (*)(cubeb*, cubeb_device_type, cubeb_device_collection*);
    static const auto real = reinterpret_cast<Enumerate>(
        dlsym(dlopen(QUILM_CUBEB_LIBRARY, RTLD_NOW | RTLD_LOCAL), "cubeb_enumerate_devices"));
    if (unlisted) {
        return CUBEB_ERROR_NOT_SUPPORTED;
    }
    const int status = real(context, type, collection);
    if (status == CUBEB_OK && claimed) {
        for (std::size_t i = 0; i < collection->count; ++i) {
            collection->device[i].default_rate = claimed->rate;
            collection->device[i].max_channels = claimed->channels;
        }
    }
    return status;
}

namespace quilm::audio {
namespace {

TEST(Devices, RefuseToStartWithoutARateOrAChannel) {
    const test::PrivatePulse pulse;
    JitterBuffer source(kFrameSamples, kFrameSamples);
    for (const auto& [rate, channels] : {std::pair{0U, 2U}, {48'000U, 0U}, {0U, 0U}}) {
        claimed = DeviceFormat{rate, channels};
        const auto microphone = Microphone::start(std::nullopt, nullptr, [](const Samples&) {});
        const auto speaker = Speaker::start(std::nullopt, source, nullptr);
        const auto format = fmt::format("format {} Hz, {} channels is not supported", rate, channels);
        EXPECT_EQ(microphone.error(), "microphone " + format);
        EXPECT_EQ(speaker.error(), "speaker " + format);
    }
    // The same devices in their own formats.
    claimed.reset();
    EXPECT_TRUE(Microphone::start(std::nullopt, nullptr, [](const Samples&) {}));
    EXPECT_TRUE(Speaker::start(std::nullopt, source, nullptr));
}

TEST(Devices, AreTheDefaultOnesWhenTheyCannotBeListed) {
    test::PrivatePulse pulse;
    pulse.speak(test::tone(700, kSampleRate));
    const Samples minute = test::tone(300, 60 * kSampleRate);
    JitterBuffer source(kFrameSamples, minute.size());
    source.push(minute);
    Channel<Samples> frames;
    unlisted = true;
    const auto microphone =
        Microphone::start("no such device", nullptr, [&](Samples frame) { frames.send(std::move(frame)); });
    const auto speaker = Speaker::start(std::nullopt, source, nullptr);
    unlisted = false;
    ASSERT_TRUE(microphone) << microphone.error();
    ASSERT_TRUE(speaker) << speaker.error();

    EXPECT_TRUE(test::eventually(
        [&] { return test::main_frequency(frames.try_receive().value_or(Samples{})) == 700; }));
    EXPECT_TRUE(test::eventually([&] { return test::main_frequency(pulse.record(100).speaker) == 300; }));
}

}  // namespace
}  // namespace quilm::audio
