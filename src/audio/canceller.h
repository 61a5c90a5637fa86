#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "audio/format.h"
#include "base/time.h"

namespace quilm::audio {

// An acoustic echo canceller. One that breaks down throws from `render` or `capture`.
class Canceller {
public:
    using BlockView = std::span<const std::int16_t, kBlockSamples>;
    using MutableBlock = std::span<std::int16_t, kBlockSamples>;

    virtual ~Canceller() = default;

    virtual std::string_view name() const = 0;

    // Takes a block that went to the speaker.
    virtual void render(BlockView played) = 0;

    // Takes the echo out of a block from the microphone; a refused block stays as it was. `latency` is
    // what the speaker's and the microphone's streams take together.
    virtual bool capture(MutableBlock heard, Millis latency) = 0;

    // How late the echo comes, once the canceller has found it.
    virtual std::optional<Millis> delay() = 0;
};

// WebRTC's canceller and high-pass filter, after a linear filter. Null when the library refuses the set-up.
std::unique_ptr<Canceller> make_webrtc_canceller();

}  // namespace quilm::audio
