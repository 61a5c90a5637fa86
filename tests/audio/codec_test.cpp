/*
 * Checks the voice encoder and decoder on a tone, on a lost packet and on input of the wrong size,
 * and then the separate expansion of mu-law bytes. Encoder and decoder carry state from frame to
 * frame, so a test keeps one pair for a whole stream.
 */
#include "audio/codec.h"

#include <gmock/gmock.h>

#include "sound/waves.h"

namespace quilm::audio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Codec, CarriesAToneAtTheBitRateAskedForAndHidesALoss) {
    for (const std::uint32_t rate : {24'000U, 10'000U}) {
        auto encoder = VoiceEncoder::create(rate).value();
        auto decoder = VoiceDecoder::create().value();
        std::size_t bits = 0;
        Samples heard;
        // The loop covers one second, so the bits add up to a rate: 24,000 may come out between
        // 16,800 and 31,200. Passing the position keeps the tone continuous across frames.
        for (std::size_t at = 0; at < kSampleRate; at += kFrameSamples) {
            const Bytes packet = encoder.encode(test::tone(440, kFrameSamples, at)).value();
            bits += 8 * packet.size();
            heard = decoder.decode(packet).value();
        }
        EXPECT_NEAR(bits, rate, rate * 0.3);
        EXPECT_EQ(heard.size(), kFrameSamples);
        EXPECT_NEAR(test::main_frequency(heard), 440, 10);

        // No packet stands for a lost one: the decoder fills a whole frame from what came before,
        // and it may be less than 6 dB weaker than the last frame heard.
        const Samples concealed = decoder.decode(std::nullopt).value();
        EXPECT_EQ(concealed.size(), kFrameSamples);
        EXPECT_LT(test::decibels_lost(heard, concealed), 6);
    }
}

TEST(Codec, RefusesWhatIsNoFrameOrNoPacket) {
    auto encoder = VoiceEncoder::create(24'000).value();
    EXPECT_EQ(encoder.encode(Samples(319)).error(), "a frame is 320 samples, got 319");
    // Two whole frames at once are refused as well, so the caller has to cut.
    EXPECT_FALSE(encoder.encode(Samples(640)));
    EXPECT_FALSE(VoiceEncoder::create(0));

    auto decoder = VoiceDecoder::create().value();
    // An empty packet is an error, unlike a missing one.
    EXPECT_FALSE(decoder.decode(Bytes{}));
    EXPECT_FALSE(decoder.decode(Bytes{0xFF}));
}

TEST(Codec, ExpandsMulawAndDoublesItsRate) {
    // Each byte gives its own sample and then the midpoint to the next: 0, (0 + 32,124) / 2 =
    // 16,062, 32,124. The last has no successor and is repeated.
    EXPECT_THAT(voice::mulaw_to_16k(Bytes{0xFF, 0x80}), ElementsAre(0, 16'062, 32'124, 32'124));
    EXPECT_THAT(voice::mulaw_to_16k(Bytes{0x00, 0x80}), ElementsAre(-32'124, 0, 32'124, 32'124));
    EXPECT_THAT(voice::mulaw_to_16k(Bytes{0xEF, 0x7E}), ElementsAre(132, 62, -8, -8));
    EXPECT_THAT(voice::mulaw_to_16k({}), IsEmpty());
}

}  // namespace
}  // namespace quilm::audio
