#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "audio/format.h"
#include "base/bytes.h"
#include "base/result.h"

struct OpusDecoder;
struct OpusEncoder;

namespace quilm::audio {

// Turns one frame at a time into an Opus packet.
class VoiceEncoder {
public:
    static Result<VoiceEncoder> create(std::uint32_t bits_per_second);

    Result<Bytes> encode(SampleView frame);

private:
    using Handle = std::unique_ptr<OpusEncoder, void (*)(OpusEncoder*)>;

    explicit VoiceEncoder(Handle handle) : handle_(std::move(handle)) {}

    Handle handle_;
};

class VoiceDecoder {
public:
    static Result<VoiceDecoder> create();

    // Without a packet, makes up one frame that hides its loss.
    Result<Samples> decode(std::optional<ByteView> packet);

private:
    using Handle = std::unique_ptr<OpusDecoder, void (*)(OpusDecoder*)>;

    explicit VoiceDecoder(Handle handle) : handle_(std::move(handle)) {}

    Handle handle_;
};

namespace voice {

// G.711 mu-law at 8 kHz as call sound: two samples for each byte.
Samples mulaw_to_16k(ByteView mulaw);

}  // namespace voice

}  // namespace quilm::audio
