#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "audio/codec.h"
#include "base/bytes.h"
#include "base/result.h"

namespace quilm::engine {

struct DecodedVoice {
    std::vector<audio::Samples> frames;  // in the order to play them; those that hide a loss come first
    bool accepted = false;               // it carried voice, and was newer than all before it
    bool first_sound = false;
};

// One call's voice in both directions: frames into numbered datagrams, and datagrams into sound. It packs as
// many frames into a datagram as the phone does, at a bit rate to match.
class VoiceStream {
public:
    static Result<VoiceStream> create();

    // Nothing until a datagram is full.
    std::optional<Bytes> encode_voice_packet(audio::SampleView frame);
    DecodedVoice decode_voice_packet(ByteView datagram);

    // A muted stream goes on sending, but silence.
    void set_mute(bool mute) { mute_ = mute; }

    std::uint32_t packets_in() const { return packets_in_; }
    std::uint32_t packets_out() const { return packets_out_; }
    std::uint32_t lost() const { return lost_; }
    bool heard_sound() const { return heard_sound_; }

private:
    VoiceStream(audio::VoiceEncoder encoder, audio::VoiceDecoder decoder);

    void conceal(int missing_datagrams, std::size_t frames_each, std::vector<audio::Samples>& frames);
    void follow_packing(std::size_t frames);

    audio::VoiceEncoder encoder_;
    std::vector<Bytes> pending_;
    std::size_t frames_per_packet_ = 1;
    std::uint16_t out_seq_ = 0;
    std::uint32_t packets_out_ = 0;
    bool mute_ = false;

    audio::VoiceDecoder decoder_;
    std::optional<std::uint16_t> last_seq_;
    std::uint32_t packets_in_ = 0;
    std::uint32_t lost_ = 0;
    bool heard_sound_ = false;

    // Another packing seen from the phone, and in how many datagrams in a row.
    std::size_t candidate_ = 1;
    int streak_ = 0;
};

}  // namespace quilm::engine
