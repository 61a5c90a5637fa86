#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/codec.h"
#include "phone/bus.h"
#include "phone/calls/call_path.h"

namespace quilm::phone {

// The other party's voice and ear. Unless ordered otherwise, it says back what it hears.
class CallVoice {
public:
    CallVoice(Bus& bus, CallPath& path);

    void start();
    void stop() { line_.reset(); }

    // All that has come in this call, up to the last ten seconds.
    audio::SampleView heard() const { return heard_; }

private:
    struct Line {
        audio::VoiceEncoder encoder;
        audio::VoiceDecoder decoder;
        Millis next_frame_at = 0;
        std::size_t tone_position = 0;
        std::vector<Bytes> pending;
        std::uint16_t seq = 0;
        std::size_t heard_unreported = 0;
    };

    void on_datagram(ByteView payload);
    void hear(const audio::Samples& frame);
    void tick();
    void say(audio::SampleView frame);

    Bus& bus_;
    CallPath& path_;
    std::optional<Line> line_;
    audio::Samples heard_;

    std::optional<double> tone_;  // hertz; 0 is silence
    bool mulaw_ = false;
    std::size_t frames_per_datagram_ = 1;
};

}  // namespace quilm::phone
