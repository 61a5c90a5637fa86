/*
 * Checks how a voice stream packs sound into numbered datagrams and turns datagrams back into
 * frames. The fixture's `speak` encodes one second of a tone, and `last_heard` decodes the result
 * with a separate stream, so the sender's own receiving state stays untouched. Hand-made datagrams
 * drive the receiving side through losses, late arrivals, undecodable data and changes of packing.
 * One stream lives through a whole test, so the steps within a test depend on their order.
 */
#include "engine/calls/voice_stream.h"

#include <gmock/gmock.h>

#include "core/wire.h"
#include "sound/waves.h"

namespace quilm::engine {
namespace {

using audio::kFrameSamples;
using audio::Samples;
using testing::ElementsAre;
using testing::SizeIs;

constexpr std::uint8_t kMulaw = 0;
constexpr std::uint8_t kOpus = 1;
// In mu-law the byte 0xFF expands to zero.
const Bytes kSilence(160, 0xFF);

// Puts the sequence number first, low byte first, and then the same item once for each frame.
Bytes datagram(std::uint16_t seq, std::size_t frames = 1, const Bytes& item = kSilence,
               std::uint8_t type = kMulaw) {
    return concat({to_le(seq), core::wire::write_records(type, std::vector(frames, item))});
}

struct Voice : testing::Test {
    // The datagrams that one second of a tone gives.
    std::vector<Bytes> speak(double amplitude = test::kToneAmplitude) {
        std::vector<Bytes> sent;
        for (std::size_t at = 0; at < audio::kSampleRate; at += kFrameSamples) {
            // Passing `at` keeps the wave continuous from frame to frame. A frame may give no
            // datagram, because the stream holds it back until a larger packet is full.
            if (auto packet = stream.encode_voice_packet(test::tone(300, kFrameSamples, at, amplitude))) {
                sent.push_back(*packet);
            }
        }
        return sent;
    }

    static Samples last_heard(const std::vector<Bytes>& sent) {
        VoiceStream far_end = VoiceStream::create().value();
        Samples last;
        for (const Bytes& packet : sent) {
            // Only the last frame counts, which leaves the codec time to settle. `back()` needs
            // each datagram to give at least one frame.
            last = far_end.decode_voice_packet(packet).frames.back();
        }
        return last;
    }

    VoiceStream stream = VoiceStream::create().value();
};

TEST_F(Voice, NumbersItsDatagramsAndSendsSilenceWhenMuted) {
    // A frame that is one sample short is refused and uses up no number: the third datagram below
    // still carries the number 2.
    EXPECT_FALSE(stream.encode_voice_packet(Samples(319)));
    const auto spoken = speak();
    ASSERT_THAT(spoken, SizeIs(50));
    // The first two bytes are the sequence number, then come the codec and the count of frames.
    EXPECT_THAT(ByteView(spoken[2]).first(4), ElementsAre(2, 0, kOpus, 1));
    EXPECT_NEAR(test::main_frequency(last_heard(spoken)), 300, 10);

    stream.set_mute(true);
    EXPECT_LT(test::level(last_heard(speak())), 3);
    // Muting does not stop the flow: 50 spoken and 50 silent datagrams make 100.
    EXPECT_EQ(stream.packets_out(), 100U);
}

TEST_F(Voice, LimitsWhatItEncodes) {
    VoiceStream other = VoiceStream::create().value();
    Samples loud = test::tone(300, kFrameSamples, 0, 32'767);
    const auto sent = stream.encode_voice_packet(loud);
    for (std::int16_t& sample : loud) {
        // The bound is nine tenths of the full scale of 32,767. Both streams are new, so equal
        // input to their encoders gives equal bytes.
        sample = std::clamp<std::int16_t>(sample, -29'490, 29'490);
    }
    EXPECT_EQ(sent, other.encode_voice_packet(loud));
}

TEST_F(Voice, HidesLossesAndDropsWhatComesLate) {
    struct Step {
        std::uint16_t seq;
        std::size_t carried;
        std::size_t played;
        std::uint32_t lost;
    };
    // After 0 comes 3, so 1 and 2 are lost; each is taken to have held two frames like the one
    // that arrived, which gives 2 * 2 hidden frames and 2 real ones. A jump to 103 loses 99 more,
    // but only 20 frames are filled in. The jump to 204 skips 100 and counts as a new start, with
    // no loss. The empty 300 is not accepted and leaves the position alone, so 205 still follows
    // 204.
    for (const auto& [seq, carried, played, lost] : {
             Step{65'535, 1, 1, 0},
             {0, 1, 1, 0},
             {3, 2, 2 * 2 + 2, 2},
             {2, 1, 0, 2},
             {3, 1, 0, 2},
             {103, 1, 20 + 1, 101},
             {204, 1, 1, 101},
             {300, 0, 0, 101},
             {205, 1, 1, 101},
         }) {
        const DecodedVoice voice = stream.decode_voice_packet(datagram(seq, carried));
        EXPECT_THAT(voice.frames, SizeIs(played)) << seq;
        EXPECT_EQ(voice.accepted, played > 0) << seq;
        EXPECT_EQ(stream.lost(), lost) << seq;
    }
    EXPECT_EQ(stream.packets_in(), 6U);
}

TEST_F(Voice, SkipsWhatItCannotDecodeAndNoticesTheFirstSoundOnce) {
    // One byte is too short even for the sequence number.
    EXPECT_FALSE(stream.decode_voice_packet(Bytes{1}).accepted);
    EXPECT_THAT(stream.decode_voice_packet(datagram(0, 1, {0xFF}, kOpus)).frames, SizeIs(0));
    EXPECT_THAT(stream.decode_voice_packet(datagram(1, 1, {0x80}, 7)).frames, SizeIs(0));
    // These two expand to -292 and -308.
    EXPECT_FALSE(stream.decode_voice_packet(datagram(2, 1, {0x65})).first_sound);
    EXPECT_TRUE(stream.decode_voice_packet(datagram(3, 1, {0x64})).first_sound);
    // A far louder sample no longer counts, because the first sound has already been reported.
    EXPECT_FALSE(stream.decode_voice_packet(datagram(4, 1, {0x80})).first_sound);
}

TEST_F(Voice, FollowsThePhonesPackingOnceItIsSteady) {
    std::uint16_t seq = 0;
    const auto hear = [&](std::initializer_list<std::size_t> packings) {
        for (const std::size_t frames : packings) {
            stream.decode_voice_packet(datagram(seq++, frames));
        }
    };
    const auto bits = [](const std::vector<Bytes>& sent) {
        std::size_t sum = 0;
        for (const Bytes& packet : sent) {
            sum += 8 * packet.size();
        }
        return sum;
    };
    // No three packings in a row are alike here, so the stream stays with single frames.
    hear({3, 3, 1, 3, 3, 2});
    const auto singles = speak();
    EXPECT_THAT(singles, SizeIs(50));

    hear({3, 3, 3});
    const auto triples = speak();
    // 50 frames make 16 threes, and two frames are left waiting.
    EXPECT_THAT(triples, SizeIs(16));
    EXPECT_EQ(triples.back()[3], 3);
    // The triples cover 48 of the 50 frames, so the two that wait explain only a small part of the
    // saving.
    EXPECT_LT(bits(triples), bits(singles) * 0.65);

    // The two frames that were still waiting go with the old encoder.
    hear({6, 5, 4});
    // Four frames in each datagram make 12 out of 50. Had the two old frames been kept, 52 would
    // have made 13.
    EXPECT_THAT(speak(), SizeIs(12));
}

}  // namespace
}  // namespace quilm::engine
