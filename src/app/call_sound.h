#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "audio/devices.h"
#include "audio/jitter_buffer.h"
#include "base/result.h"

namespace quilm::app {

// The microphone and the speaker of a call. QUILM_ECHO=0 turns echo handling off, and QUILM_FAKE_MIC puts a
// tone in the microphone's place.
class CallSound {
public:
    // `what` is "mic" or "speaker". Called from `set_call_sound`.
    using Failed = std::function<void(std::string_view what, const std::string& why)>;

    CallSound(audio::FrameSink on_frame, Failed on_failure);

    // A device that does not open is reported, and the other one runs without it.
    void set_call_sound(bool on);

    void play(audio::SampleView samples) { jitter_buffer_.push(samples); }

private:
    void start();
    Result<void> start_fake_mic();
    Result<void> start_microphone(std::shared_ptr<audio::FarEnd> far_end);
    Result<void> start_speaker(std::shared_ptr<audio::FarEnd> far_end);

    audio::FrameSink on_frame_;
    Failed on_failure_;
    audio::JitterBuffer jitter_buffer_;
    std::optional<std::jthread> fake_mic_;
    std::optional<audio::Microphone> microphone_;
    std::optional<audio::Speaker> speaker_;
};

}  // namespace quilm::app
