#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "audio/device_stream.h"
#include "audio/echo.h"
#include "audio/resample.h"

namespace quilm::audio {

// Is handed each frame from the microphone. It runs on a real-time thread, and must not wait.
using FrameSink = std::function<void(Samples frame)>;

// Makes frames of call sound out of whatever a microphone delivers.
class Capture final : public StreamClient {
public:
    // `echo` is null without echo handling.
    Capture(DeviceFormat format, std::unique_ptr<Echo> echo, FrameSink sink);

    void on_captured(std::span<const float> interleaved) override;
    void on_watch(Millis latency) override;

private:
    void mix_to_mono(std::span<const float> interleaved);

    std::size_t channels_;
    std::unique_ptr<Echo> echo_;
    FrameSink sink_;
    resample::Resampler resampler_;
    std::vector<float> mono_;
    Samples pending_;
};

}  // namespace quilm::audio
