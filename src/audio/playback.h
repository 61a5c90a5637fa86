#pragma once

#include <memory>
#include <span>
#include <vector>

#include "audio/device_stream.h"
#include "audio/echo.h"
#include "audio/jitter_buffer.h"
#include "audio/resample.h"

namespace quilm::audio {

// Fills a speaker's buffers from the jitter buffer, with the same sound on every channel.
class Playback final : public StreamClient {
public:
    // `far_end` is told what is played; it is null without echo handling.
    Playback(DeviceFormat format, JitterBuffer& source, std::shared_ptr<FarEnd> far_end);

    void on_wanted(std::span<float> interleaved) override;
    void on_watch(Millis latency) override;

private:
    void queue_block();

    std::size_t channels_;
    JitterBuffer& source_;
    std::shared_ptr<FarEnd> far_end_;
    resample::Resampler resampler_;
    std::vector<float> queue_;  // mono, at the device's rate
};

}  // namespace quilm::audio
