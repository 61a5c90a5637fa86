/*
 * Packs microphone frames into numbered datagrams and turns received ones back into frames. The
 * two directions are linked: the sender copies the number of frames the phone puts in a datagram,
 * with a bit rate to match. Sequence numbers let the receiver drop late datagrams and fill in for
 * lost ones.
 */
#include "engine/calls/voice_stream.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "core/wire.h"

namespace quilm::engine {
namespace {

constexpr std::uint8_t kMulawRecord = 0;
constexpr std::uint8_t kOpusRecord = 1;
constexpr std::size_t kSeqBytes = sizeof(std::uint16_t);

// For one to four frames in a datagram.
constexpr std::array<std::uint32_t, 4> kBitRates{24'000, 16'000, 12'000, 10'000};
constexpr int kStreakToSwitch = 3;

// Nine tenths of full scale: the codec overshoots, and would clip at the far end.
constexpr std::int16_t kLoudestSent = 29'490;
constexpr int kQuietestSound = 300;

// A longer gap is a pause in the stream, not a loss.
constexpr int kLongestLoss = 99;
constexpr std::size_t kMostConcealedFrames = 20;

bool has_sound(const audio::Samples& samples) {
    return std::ranges::any_of(samples, [](int sample) { return std::abs(sample) >= kQuietestSound; });
}

// Empty for what cannot be decoded.
audio::Samples decode_record(audio::VoiceDecoder& decoder, const core::Record& record) {
    switch (record.type) {
        case kOpusRecord:
            return decoder.decode(record.data).value_or(audio::Samples{});
        case kMulawRecord:
            return audio::voice::mulaw_to_16k(record.data);
        default:
            return {};
    }
}

}  // namespace

Result<VoiceStream> VoiceStream::create() {
    auto encoder = audio::VoiceEncoder::create(kBitRates.front());
    auto decoder = audio::VoiceDecoder::create();
    if (!encoder || !decoder) {
        return fail(encoder ? decoder.error() : encoder.error());
    }
    return VoiceStream(std::move(*encoder), std::move(*decoder));
}

VoiceStream::VoiceStream(audio::VoiceEncoder encoder, audio::VoiceDecoder decoder)
    : encoder_(std::move(encoder)), decoder_(std::move(decoder)) {}

std::optional<Bytes> VoiceStream::encode_voice_packet(audio::SampleView frame) {
    if (frame.size() != audio::kFrameSamples) {
        return std::nullopt;
    }
    std::array<std::int16_t, audio::kFrameSamples> sent{};
    // When muted, the zeroed frame is encoded all the same, so datagrams and their numbers go on.
    if (!mute_) {
        std::ranges::transform(frame, sent.begin(), [](std::int16_t sample) {
            return std::clamp<std::int16_t>(sample, -kLoudestSent, kLoudestSent);
        });
    }
    auto packet = encoder_.encode(sent);
    if (!packet) {
        return std::nullopt;
    }
    pending_.push_back(std::move(*packet));
    if (pending_.size() < frames_per_packet_) {
        return std::nullopt;
    }
    Bytes datagram = concat({to_le(out_seq_++), core::wire::write_records(kOpusRecord, pending_)});
    pending_.clear();
    ++packets_out_;
    return datagram;
}

DecodedVoice VoiceStream::decode_voice_packet(ByteView datagram) {
    const std::vector<core::Record> records = core::wire::read_records(datagram, kSeqBytes);
    if (records.empty()) {
        return {};
    }
    const auto seq = from_le<std::uint16_t>(datagram);
    // The signed 16-bit difference survives the wrap: from 65535 to 0 it is 1. A repeat gives 0
    // and a late datagram less, and both are dropped.
    const int ahead = last_seq_ ? static_cast<std::int16_t>(seq - *last_seq_) : 1;
    if (ahead <= 0) {
        return {};
    }
    last_seq_ = seq;
    ++packets_in_;
    // The cap keeps the count within the table of bit rates, which follow_packing indexes with it.
    follow_packing(std::min(records.size(), kBitRates.size()));

    DecodedVoice voice{.accepted = true};
    // Runs before the new records are decoded, because the decoder carries state and the frames
    // must stay in playing order.
    conceal(ahead - 1, records.size(), voice.frames);
    for (const core::Record& record : records) {
        audio::Samples samples = decode_record(decoder_, record);
        if (!heard_sound_ && has_sound(samples)) {
            heard_sound_ = voice.first_sound = true;
        }
        if (!samples.empty()) {
            voice.frames.push_back(std::move(samples));
        }
    }
    return voice;
}

void VoiceStream::conceal(int missing_datagrams, std::size_t frames_each,
                          std::vector<audio::Samples>& frames) {
    if (missing_datagrams > kLongestLoss) {
        return;
    }
    const auto missing = static_cast<std::uint32_t>(missing_datagrams);
    lost_ += missing;
    // Three lost datagrams of two frames give 6 concealed frames; twelve would give 24 and stop at
    // 20, though lost_ still grows by 12.
    for (std::size_t i = 0; i < std::min(missing * frames_each, kMostConcealedFrames); ++i) {
        if (auto frame = decoder_.decode(std::nullopt)) {
            frames.push_back(std::move(*frame));
        }
    }
}

void VoiceStream::follow_packing(std::size_t frames) {
    if (frames == frames_per_packet_) {
        streak_ = 0;
        return;
    }
    // Three datagrams in a row with the same new count bring a switch. Another count starts again
    // at 1, and the present one clears the streak.
    streak_ = frames == candidate_ ? streak_ + 1 : 1;
    candidate_ = frames;
    if (streak_ < kStreakToSwitch) {
        return;
    }
    streak_ = 0;
    // If no encoder can be made, the old one and its packing stay, and a new streak is needed for
    // the next try.
    if (auto encoder = audio::VoiceEncoder::create(kBitRates[frames - 1])) {
        encoder_ = std::move(*encoder);
        frames_per_packet_ = frames;
        // Frames waiting here came from the old encoder and are dropped.
        pending_.clear();
    }
}

}  // namespace quilm::engine
