#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "audio/format.h"
#include "base/result.h"
#include "base/time.h"

namespace quilm::audio {

enum class Direction { Input, Output };

// The work that a device's stream does.
class StreamClient {
public:
    virtual ~StreamClient() = default;

    // One of these two runs on the audio system's real-time thread, and must not wait.
    virtual void on_captured(std::span<const float> /*interleaved*/) {}
    virtual void on_wanted(std::span<float> /*interleaved*/) {}

    // Runs a few times a second on the stream's own thread, which may wait.
    virtual void on_watch(Millis latency) = 0;
};

using MakeClient = std::function<std::unique_ptr<StreamClient>(DeviceFormat)>;

// Opens the device of that name, or else the default one, in its own format. The stream runs until the
// returned thread is stopped.
Result<std::jthread> start_stream(Direction direction, std::optional<std::string> device_name,
                                  MakeClient make_client);

}  // namespace quilm::audio
