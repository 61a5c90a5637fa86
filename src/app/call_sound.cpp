/*
 * Runs the sound of a call: microphone or tone frames go to the frame sink, and samples given to
 * `play` go into a jitter buffer that the speaker is started with. Switching on clears that
 * buffer, then starts the microphone side and the speaker, which share one far end when echo
 * handling is on. Switching off drops whatever is running.
 */
#include "app/call_sound.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "base/log.h"
#include "os/environment.h"
#include "os/thread.h"

namespace quilm::app {
namespace {

constexpr log::Target kLog{"quilm_app"};

constexpr std::size_t kJitterTarget = audio::samples_in(60);
constexpr std::size_t kJitterMax = audio::samples_in(240);

void fake_mic(const std::stop_token& stop, const audio::FrameSink& sink) {
    constexpr float kAmplitude = 6000;
    constexpr float kRadiansPerSample = 0.17F;
    using Clock = std::chrono::steady_clock;

    std::uint64_t position = 0;
    // Counted from the start: with a pause after each frame, the tone would run slow and break up.
    auto due = Clock::now();
    do {
        audio::Samples frame(audio::kFrameSamples);
        for (std::int16_t& sample : frame) {
            // The position runs on across frames, so the wave has no jump where one frame meets
            // the next.
            const float phase = kRadiansPerSample * static_cast<float>(position++);
            sample = static_cast<std::int16_t>(kAmplitude * std::sin(phase));
        }
        sink(std::move(frame));
        // The pause is rounded up so the thread doesn't wake early, and the excess doesn't add up:
        // with 9.2 ms left it sleeps 10 ms, and the next pause is 0.8 ms shorter.
        due += std::chrono::milliseconds(audio::kFrameDuration);
    } while (os::sleep_for(std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()), stop));
}

}  // namespace

CallSound::CallSound(audio::FrameSink on_frame, Failed on_failure)
    : on_frame_(std::move(on_frame)),
      on_failure_(std::move(on_failure)),
      jitter_buffer_(kJitterTarget, kJitterMax) {}

void CallSound::set_call_sound(bool on) {
    if (on) {
        start();
        return;
    }
    // Dropping a `jthread` asks it to stop and joins it, so no tone frame reaches the sink
    // afterwards. For the same reason this must not be called from the tone's own thread.
    fake_mic_.reset();
    microphone_.reset();
    speaker_.reset();
}

void CallSound::start() {
    jitter_buffer_.reset();
    const bool echo_handling = os::environment_variable("QUILM_ECHO") != "0";
    kLog.info("call sound: echo handling {}", echo_handling ? "on" : "off");
    const auto far_end = echo_handling ? std::make_shared<audio::FarEnd>() : nullptr;

    // Being set is enough here, even to an empty text, while echo handling goes off only for
    // exactly "0".
    const bool fake = os::environment_variable("QUILM_FAKE_MIC").has_value();
    if (const auto started = fake ? start_fake_mic() : start_microphone(far_end); !started) {
        kLog.warn("microphone: {}", started.error());
        on_failure_("mic", started.error());
    }
    if (const auto started = start_speaker(far_end); !started) {
        kLog.warn("speaker: {}", started.error());
        on_failure_("speaker", started.error());
    }
}

Result<void> CallSound::start_fake_mic() {
    // The old tone is joined before a new one starts; otherwise two threads could feed the sink at
    // once.
    fake_mic_.reset();
    return os::start_thread("quilm-fake-mic",
                            [this](const std::stop_token& stop) { fake_mic(stop, on_frame_); })
        .map([this](std::jthread thread) { fake_mic_ = std::move(thread); });
}

Result<void> CallSound::start_microphone(std::shared_ptr<audio::FarEnd> far_end) {
    return audio::Microphone::start(std::nullopt, std::move(far_end), on_frame_)
        .map([this](audio::Microphone microphone) { microphone_ = std::move(microphone); });
}

Result<void> CallSound::start_speaker(std::shared_ptr<audio::FarEnd> far_end) {
    return audio::Speaker::start(std::nullopt, jitter_buffer_, std::move(far_end))
        .map([this](audio::Speaker speaker) { speaker_ = std::move(speaker); });
}

}  // namespace quilm::app
