/*
 * Checks the way of sound between a device's interleaved floats and the 16-bit voice samples, in
 * both directions. The helpers make a sine in a device's format, push it through a resampler in
 * pieces, or collect the frames that a capture hands on. The expected values rest on the resampler
 * carrying its position over from one call to the next.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gmock/gmock.h>

#include "audio/capture.h"
#include "audio/playback.h"
#include "audio/resample.h"
#include "sound/waves.h"

namespace quilm::audio {
namespace {

using Floats = std::vector<float>;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Every channel of a frame gets the same value. The peak is a quarter of full scale, which matches
// the 8192 given to the 16-bit tones below.
Floats sine(double hertz, DeviceFormat format, std::size_t frames) {
    Floats interleaved;
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / format.rate;
        interleaved.insert(interleaved.end(), format.channels, static_cast<float>(std::sin(phase) / 4));
    }
    return interleaved;
}

Floats resampled(std::uint32_t from, std::uint32_t to, const Floats& input, std::size_t piece) {
    resample::Resampler resampler(from, to);
    Floats output;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const auto more = resampler.process(std::span(input).subspan(at, std::min(piece, input.size() - at)));
        output.insert(output.end(), more.begin(), more.end());
    }
    return output;
}

// Only whole frames are handed on, so what does not fill the last one is missing from the result.
Samples captured(DeviceFormat format, const Floats& interleaved) {
    Samples heard;
    Capture capture(format, nullptr, [&](const Samples& frame) {
        EXPECT_EQ(frame.size(), kFrameSamples);
        heard.insert(heard.end(), frame.begin(), frame.end());
    });
    capture.on_captured(interleaved);
    return heard;
}

TEST(Resampler, AveragesOnTheWayDownAndDrawsLinesOnTheWayUp) {
    // Going down by three, each output averages the inputs up to its own position: 3 alone, then
    // (0 + 3 + 6) / 3 = 3, then (9 + 12 + 15) / 3 = 12. The final 0 waits for more input.
    EXPECT_THAT(resampled(48'000, 16'000, {3, 0, 3, 6, 9, 12, 15, 0}, 8), ElementsAre(3, 3, 12));
    // Going up by two puts a midpoint between neighbours: 1 between 0 and 2, and 0 between 2 and
    // -2. The -2 itself is not given out yet.
    EXPECT_THAT(resampled(16'000, 32'000, {0, 2, -2}, 3), ElementsAre(0, 1, 2, 0));
    EXPECT_THAT(resampled(16'000, 16'000, {1, 2, 3}, 2), ElementsAre(1, 2, 3));
}

TEST(Resampler, GivesTheSameStreamHoweverItIsCut) {
    const Floats input = sine(700, {44'100, 1}, 2000);
    // Two of the pairs have no whole ratio, so a cut often falls inside a step. A lost fraction
    // would shift the values or change their number, and the comparison checks both.
    for (const auto& [from, to] : {std::pair{44'100U, 16'000U}, {96'000U, 16'000U}, {16'000U, 44'101U}}) {
        const Floats whole = resampled(from, to, input, input.size());
        for (const std::size_t piece : {1, 7, 480}) {
            EXPECT_THAT(resampled(from, to, input, piece), Pointwise(FloatNear(1e-5F), whole));
        }
    }
}

TEST(Capture, KeepsPitchAndLoudnessWhateverTheDeviceDelivers) {
    for (const DeviceFormat format : {DeviceFormat{48'000, 2}, {44'100, 1}, {16'000, 1}, {8000, 6}}) {
        // 210 ms go in and ten frames of 20 ms come out. The spare 10 ms make up for what the
        // resampler holds back, and are too short for an eleventh frame.
        const Samples heard = captured(format, sine(500, format, format.rate * 21 / 100));
        EXPECT_EQ(heard.size(), 10 * kFrameSamples);
        EXPECT_EQ(test::main_frequency(heard), 500);
        EXPECT_NEAR(test::decibels_lost(test::tone(500, 320, 0, 8192), heard), 0, 0.2);
    }
}

TEST(Capture, ClipsWhatIsTooLoudAndTakesNanForSilence) {
    // Five stereo frames, each averaged to one sample. With NaN as 0, 1.0 and NaN give 0.5, and
    // 0.5 * 32,767 is cut, not rounded, to 16,383. Opposite infinities have no average and become
    // 0.
    Floats stereo{1.5F, 1.5F, -1.5F, -1.5F, 1.0F, kNan, 0.99999F, 0.99999F, INFINITY, -INFINITY};
    // Filled up with silence to one whole frame, as nothing would be handed on otherwise.
    stereo.resize(2 * kFrameSamples);
    Samples heard = captured({16'000, 2}, stereo);
    heard.resize(5);
    EXPECT_THAT(heard, ElementsAre(32'767, -32'767, 16'383, 32'766, 0));
}

TEST(Playback, SoundsTheVoiceOnEveryChannelAndTellsTheEchoHandling) {
    const DeviceFormat format{48'000, 2};
    const Samples voice = test::tone(500, 960, 0, 8192);
    JitterBuffer source(960, 3840);
    source.push(voice);
    const auto far_end = std::make_shared<FarEnd>();
    Playback playback(format, source, far_end);

    Floats played(2 * 2700);
    // The device asks for 441 frames and then 2259, neither a multiple of a voice frame, and the
    // wave must run on across the seam.
    playback.on_wanted(std::span(played).first(2 * 441));
    playback.on_wanted(std::span(played).subspan(2 * 441));
    EXPECT_THAT(played, Pointwise(FloatNear(0.002F), sine(500, format, 2700)));

    Samples told;
    far_end->take_blocks(told);
    // 2700 device frames need only 900 voice samples, but the voice is taken in frames of 320, so
    // the echo handling is told of all 960.
    EXPECT_EQ(told, voice);
}

}  // namespace
}  // namespace quilm::audio
