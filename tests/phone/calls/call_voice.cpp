/*
 * Plays the far end of a call in sound. Incoming datagrams are split into records, decoded, kept
 * and measured; outgoing frames are an echo of those or, once a tone is ordered, are made on the
 * tick. Both go through say, which encodes them and gathers them into datagrams for the path. All
 * this needs a line, which exists from start to stop.
 */
#include "phone/calls/call_voice.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/wire.h"
#include "sound/waves.h"

namespace quilm::phone {
namespace {

constexpr std::uint8_t kMulawRecord = 0;
constexpr std::uint8_t kOpusRecord = 1;
constexpr std::uint32_t kBitRate = 24'000;
constexpr std::size_t kReportEvery = audio::samples_in(500);
constexpr std::size_t kMostKept = audio::samples_in(10 * kSecond);
constexpr Millis kLongestCatchUp = kSecond;

// The bias gives the value at least 8 bits, so the exponent starts at 0, and the cap keeps it to
// 7. For 1000, biased is 1132, which has 11 bits: exponent 3, mantissa 1, and the inverted byte is
// 0xCE. Silence gives 0xFF.
std::uint8_t compress_mulaw(int sample) {
    constexpr unsigned kBias = 132;
    const unsigned biased = std::min(static_cast<unsigned>(std::abs(sample)) + kBias, 0x7FFFU);
    const unsigned exponent = std::bit_width(biased) - 8;
    const unsigned mantissa = (biased >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~((sample < 0 ? 0x80 : 0) | exponent << 4 | mantissa));
}

// Averages each pair of samples into one, halving the rate; an odd last sample is left out.
Bytes to_mulaw_8k(audio::SampleView frame) {
    Bytes mulaw;
    for (std::size_t i = 0; i + 1 < frame.size(); i += 2) {
        mulaw.push_back(compress_mulaw((frame[i] + frame[i + 1]) / 2));
    }
    return mulaw;
}

}  // namespace

CallVoice::CallVoice(Bus& bus, CallPath& path) : bus_(bus), path_(path) {
    bus.orders.on("speak", [this](const Json& order) {
        tone_ = json::find_number(order, "tone");
        mulaw_ = json::text(order, "codec") == "mulaw";
        frames_per_datagram_ = static_cast<std::size_t>(json::integer(order, "frames", 1));
    });
    bus.datagram.add([this](ByteView payload) { on_datagram(payload); });
    bus.tick.add([this] { tick(); });
}

void CallVoice::start() {
    // A new encoder and decoder carry nothing over from the last call. What was heard is cleared
    // here rather than on stop, so it can still be looked at after the call.
    line_ =
        Line{audio::VoiceEncoder::create(kBitRate).value(), audio::VoiceDecoder::create().value(), bus_.now};
    heard_.clear();
}

void CallVoice::on_datagram(ByteView payload) {
    const auto records = core::wire::read_records(payload, sizeof(std::uint16_t));
    if (records.empty()) {
        bus_.report("quality", {{"hex", to_hex(payload)}});
    }
    for (const core::Record& record : records) {
        if (line_ && record.type == kOpusRecord) {
            hear(line_->decoder.decode(record.data).value());
        }
    }
}

void CallVoice::hear(const audio::Samples& frame) {
    // With a tone ordered, tick does the talking, and an echo would add a second stream of frames.
    if (!tone_) {
        say(frame);
    }
    heard_.insert(heard_.end(), frame.begin(), frame.end());
    line_->heard_unreported += frame.size();
    if (line_->heard_unreported >= kReportEvery) {
        const audio::SampleView recent = heard().last(std::exchange(line_->heard_unreported, 0));
        bus_.report("hearing",
                    {{"level", std::lround(test::level(recent))}, {"hz", test::main_frequency(recent)}});
        // Trimming has to wait until here, as recent is a view into heard_.
        heard_.erase(heard_.begin(),
                     heard_.end() - static_cast<std::ptrdiff_t>(std::min(heard_.size(), kMostKept)));
    }
}

void CallVoice::tick() {
    // A phone does not make up for the time that its clock jumped: it goes on from now.
    if (line_ && bus_.now - line_->next_frame_at > kLongestCatchUp) {
        // One frame back makes exactly one frame due. If next_frame_at is 3000 and now is 5000,
        // the loop below runs once instead of working through two seconds of frames.
        line_->next_frame_at = bus_.now - audio::kFrameDuration;
    }
    while (line_ && line_->next_frame_at + audio::kFrameDuration <= bus_.now) {
        // Moves on without a tone too, so a tone ordered later has no backlog.
        line_->next_frame_at += audio::kFrameDuration;
        if (tone_) {
            // The position runs on from frame to frame, so the wave continues where the last frame
            // ended.
            say(test::tone(*tone_, audio::kFrameSamples, line_->tone_position));
            line_->tone_position += audio::kFrameSamples;
        }
    }
}

void CallVoice::say(audio::SampleView frame) {
    line_->pending.push_back(mulaw_ ? to_mulaw_8k(frame) : line_->encoder.encode(frame).value());
    if (line_->pending.size() >= frames_per_datagram_) {
        const Bytes records = core::wire::write_records(mulaw_ ? kMulawRecord : kOpusRecord, line_->pending);
        line_->pending.clear();
        // The number in front starts at 0 with each line and wraps to 0 after 65535.
        path_.send(concat({to_le(line_->seq++), records}));
    }
}

}  // namespace quilm::phone
