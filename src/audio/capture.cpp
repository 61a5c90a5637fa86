/*
 * Mixes the microphone's channels to one, resamples the result to the call's rate and cuts it into
 * frames, which pass through the echo handling, if there is any, to the sink. Samples short of a
 * full frame stay in `pending_` until the next callback.
 */
#include "audio/capture.h"

#include <cmath>
#include <utility>

namespace quilm::audio {

Capture::Capture(DeviceFormat format, std::unique_ptr<Echo> echo, FrameSink sink)
    : channels_(format.channels),
      echo_(std::move(echo)),
      sink_(std::move(sink)),
      resampler_(format.rate, kSampleRate) {}

void Capture::on_captured(std::span<const float> interleaved) {
    mix_to_mono(interleaved);
    for (const float sample : resampler_.process(mono_)) {
        pending_.push_back(resample::to_i16(sample));
        if (pending_.size() == kFrameSamples) {
            sink_(echo_ ? echo_->process(pending_) : pending_);
            pending_.clear();
        }
    }
}

void Capture::on_watch(Millis latency) {
    if (echo_) {
        echo_->watch(latency);
    }
}

void Capture::mix_to_mono(std::span<const float> interleaved) {
    // Rounds up, so that an incomplete last group still has a slot: 5 values in 2 channels give 3.
    mono_.assign((interleaved.size() + channels_ - 1) / channels_, 0.0F);
    for (std::size_t i = 0; i < interleaved.size(); ++i) {
        // One NaN would otherwise spread to the other channels and to its neighbours in time.
        if (!std::isnan(interleaved[i])) {
            mono_[i / channels_] += interleaved[i] / static_cast<float>(channels_);
        }
    }
}

}  // namespace quilm::audio
