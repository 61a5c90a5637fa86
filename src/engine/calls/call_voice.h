#pragma once

#include <optional>
#include <string_view>

#include "audio/format.h"
#include "base/bytes.h"
#include "engine/calls/voice_stream.h"

namespace quilm::engine {

class Link;
class Turn;

// Carries a call's sound between the link and the devices.
class CallVoice {
public:
    enum class Received { Unopened, Nothing, Voice, FirstSound };

    CallVoice(Turn& turn, Link& link);

    void start_voice(bool muted);
    void stop_voice(std::string_view reason);
    void set_mute(bool mute);

    void on_mic(audio::SampleView frame);
    Received play(ByteView sealed);

    // None outside a call, and in one whose codec did not start.
    const std::optional<VoiceStream>& stream() const { return stream_; }

private:
    Turn& turn_;
    Link& link_;
    std::optional<VoiceStream> stream_;
};

}  // namespace quilm::engine
