#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/capture.h"
#include "audio/echo.h"
#include "audio/jitter_buffer.h"
#include "base/result.h"

// The microphone and the speaker run until they are destroyed. With no name, or one that no device has,
// they are the system's default devices. Giving both the same `FarEnd` turns echo handling on.
namespace quilm::audio {

class Microphone {
public:
    static Result<Microphone> start(std::optional<std::string> device_name, std::shared_ptr<FarEnd> far_end,
                                    FrameSink sink);

private:
    explicit Microphone(std::jthread stream) : stream_(std::move(stream)) {}

    std::jthread stream_;
};

class Speaker {
public:
    // `source` must outlive the speaker.
    static Result<Speaker> start(std::optional<std::string> device_name, JitterBuffer& source,
                                 std::shared_ptr<FarEnd> far_end);

private:
    explicit Speaker(std::jthread stream) : stream_(std::move(stream)) {}

    std::jthread stream_;
};

}  // namespace quilm::audio
