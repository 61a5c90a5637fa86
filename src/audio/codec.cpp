/*
 * Wraps Opus for single mono frames, and expands mu-law audio to the call's format. Both Opus
 * classes are made through `create`, so an object exists only once the library has accepted the
 * set-up. Their handles own the Opus state, which carries over from one frame to the next, so a
 * stream needs its own object and its packets in order.
 */
#include "audio/codec.h"

#include <fmt/core.h>
#include <opus.h>

#include "base/saturate.h"

namespace quilm::audio {
namespace {

constexpr int kMono = 1;
constexpr int kNoErrorCorrection = 0;
constexpr std::size_t kMaxPacketBytes = 400;
// Room for the longest packet that is accepted; Opus reports an error for one that holds more.
constexpr std::size_t kMaxPacketSamples = samples_in(60);

int expand_mulaw(std::uint8_t byte) {
    constexpr int kBias = 132;
    // The complement sets the upper bits of the int too, so each field is masked. Byte 0xFF gives
    // 0; byte 0x00 gives exponent 7 and mantissa 15, so ((120 + 132) << 7) - 132 = 32124, negated.
    const int code = ~byte;
    const int exponent = (code >> 4) & 0x07;
    const int mantissa = code & 0x0F;
    const int magnitude = (((mantissa << 3) + kBias) << exponent) - kBias;
    return (code & 0x80) != 0 ? -magnitude : magnitude;
}

}  // namespace

Result<VoiceEncoder> VoiceEncoder::create(std::uint32_t bits_per_second) {
    int status = OPUS_OK;
    Handle handle(opus_encoder_create(kSampleRate, kMono, OPUS_APPLICATION_VOIP, &status),
                  opus_encoder_destroy);
    if (status == OPUS_OK) {
        status = opus_encoder_ctl(handle.get(), OPUS_SET_BITRATE(sat::cast<opus_int32>(bits_per_second)));
    }
    if (status != OPUS_OK) {
        return fail(opus_strerror(status));
    }
    return VoiceEncoder(std::move(handle));
}

Result<Bytes> VoiceEncoder::encode(SampleView frame) {
    // Opus gets only a pointer and reads a whole frame from it, so a shorter view would be read
    // past its end.
    if (frame.size() != kFrameSamples) {
        return fail(fmt::format("a frame is {} samples, got {}", kFrameSamples, frame.size()));
    }
    ByteArray<kMaxPacketBytes> packet;
    const int length = opus_encode(handle_.get(), frame.data(), kFrameSamples, packet.data(), packet.size());
    if (length < 0) {
        return fail(opus_strerror(length));
    }
    return Bytes(packet.begin(), packet.begin() + length);
}

Result<VoiceDecoder> VoiceDecoder::create() {
    int status = OPUS_OK;
    Handle handle(opus_decoder_create(kSampleRate, kMono, &status), opus_decoder_destroy);
    if (status != OPUS_OK) {
        return fail(opus_strerror(status));
    }
    return VoiceDecoder(std::move(handle));
}

Result<Samples> VoiceDecoder::decode(std::optional<ByteView> packet) {
    // Opus itself would take an empty packet for a lost one.
    if (packet && packet->empty()) {
        return fail("the packet is empty");
    }
    const ByteView bytes = packet.value_or(ByteView{});
    // For a lost packet, Opus fills as many samples as it is asked for, so the size must be
    // exactly one frame. With a packet, it is only an upper limit.
    Samples samples(packet ? kMaxPacketSamples : kFrameSamples);
    const int count = opus_decode(handle_.get(), bytes.data(), sat::cast<opus_int32>(bytes.size()),
                                  samples.data(), static_cast<int>(samples.size()), kNoErrorCorrection);
    if (count < 0) {
        return fail(opus_strerror(count));
    }
    samples.resize(static_cast<std::size_t>(count));
    return samples;
}

Samples voice::mulaw_to_16k(ByteView mulaw) {
    Samples samples;
    samples.reserve(2 * mulaw.size());
    for (std::size_t i = 0; i < mulaw.size(); ++i) {
        const int sample = expand_mulaw(mulaw[i]);
        // Each second sample is the mean of its neighbours, and the last one is repeated: 100, 200
        // becomes 100, 150, 200, 200.
        const int next = i + 1 < mulaw.size() ? expand_mulaw(mulaw[i + 1]) : sample;
        samples.push_back(static_cast<std::int16_t>(sample));
        samples.push_back(static_cast<std::int16_t>((sample + next) / 2));
    }
    return samples;
}

}  // namespace quilm::audio
