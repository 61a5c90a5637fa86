#include "audio/devices.h"

#include <utility>

#include "audio/device_stream.h"
#include "audio/playback.h"

namespace quilm::audio {

Result<Microphone> Microphone::start(std::optional<std::string> device_name, std::shared_ptr<FarEnd> far_end,
                                     FrameSink sink) {
    auto make_capture = [far_end = std::move(far_end), sink = std::move(sink)](DeviceFormat format) {
        auto echo = far_end ? std::make_unique<Echo>(far_end, make_webrtc_canceller()) : nullptr;
        return std::make_unique<Capture>(format, std::move(echo), sink);
    };
    return start_stream(Direction::Input, std::move(device_name), std::move(make_capture))
        .map([](std::jthread stream) { return Microphone(std::move(stream)); });
}

Result<Speaker> Speaker::start(std::optional<std::string> device_name, JitterBuffer& source,
                               std::shared_ptr<FarEnd> far_end) {
    auto make_playback = [&source, far_end = std::move(far_end)](DeviceFormat format) {
        return std::make_unique<Playback>(format, source, far_end);
    };
    return start_stream(Direction::Output, std::move(device_name), std::move(make_playback))
        .map([](std::jthread stream) { return Speaker(std::move(stream)); });
}

}  // namespace quilm::audio
