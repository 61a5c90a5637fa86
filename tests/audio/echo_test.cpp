/*
 * Checks echo removal at two depths. A scripted canceller behind Echo shows which blocks and
 * latency it is fed and how Echo handles a refusal or an exception. The real cancellers then have
 * to meet limits in decibels. Played sound is pushed into the shared FarEnd and reaches the
 * canceller by the time a microphone frame has been processed.
 */
#include "audio/echo.h"

#include <stdexcept>

#include <gmock/gmock.h>

#include "audio/linear_filter.h"
#include "sound/echo_room.h"
#include "sound/waves.h"

namespace quilm::audio {
namespace {

using testing::Each;
using testing::HasSubstr;

// Makes the sound ten times quieter, unless told to misbehave.
struct ScriptedCanceller final : Canceller {
    std::string_view name() const override { return "scripted"; }
    // Keeps one value per block, so the length of the list counts blocks and its values tell which
    // push they came from.
    void render(BlockView played) override { rendered.push_back(played.front()); }
    std::optional<Millis> delay() override { return std::nullopt; }

    bool capture(MutableBlock heard, Millis latency) override {
        told_latency = latency;
        if (refuses) {
            return false;
        }
        // The block is overwritten before the exception below, so the failure test also proves
        // that Echo gives back the sound as it was.
        std::ranges::fill(heard, heard.front() / 10);
        if (breaks) {
            throw std::runtime_error("broken");
        }
        return true;
    }

    Samples rendered;
    Millis told_latency = 0;
    bool refuses = false;
    bool breaks = false;
};

struct EchoHandling : testing::Test {
    std::shared_ptr<FarEnd> far_end = std::make_shared<FarEnd>();
    // Echo owns the canceller and this pointer just looks into it. Both members above echo must
    // stay there, because its initializer reads them.
    ScriptedCanceller* canceller = new ScriptedCanceller;
    Echo echo{far_end, std::unique_ptr<Canceller>(canceller)};
    const Samples frame = Samples(kFrameSamples, 1000);
};

TEST_F(EchoHandling, FeedsTheCancellerWholeBlocksOfTheLastSecondAndBothLatencies) {
    far_end->push(Samples(4000, 1));
    far_end->push(Samples(16'000, 2));
    far_end->set_latency(30);
    echo.watch(12);
    echo.process(frame);
    // Of 20,000 samples pushed the last 16,000 remain, which is 100 blocks of 160, all from the
    // second push.
    EXPECT_EQ(canceller->rendered, Samples(100, 2));
    EXPECT_EQ(canceller->told_latency, 42);

    canceller->rendered.clear();
    // 350 samples make two blocks and leave 30 over; the next 130 complete a third block, whose
    // first sample is still a 3.
    far_end->push(Samples(350, 3));
    echo.process(frame);
    far_end->push(Samples(130, 4));
    echo.process(frame);
    EXPECT_EQ(canceller->rendered, Samples(3, 3));
}

TEST_F(EchoHandling, ReportsOnlyTheTimeInWhichTheCallerSpoke) {
    for (int i = 0; i < 100; ++i) {
        far_end->push(Samples(kFrameSamples, 500));
        EXPECT_THAT(echo.process(frame), Each(100));
    }
    canceller->refuses = true;
    far_end->push(Samples(kFrameSamples, 100));
    EXPECT_EQ(echo.process(frame), frame);
    // A frame one sample short comes back as it is and adds no refusal: the 2 in the report are
    // the two blocks of the frame before.
    EXPECT_EQ(echo.process(Samples(319, 5)), Samples(319, 5));
    // 100 frames of 20 ms make the 2 s, and 1000 turned into 100 is a tenth of the amplitude, or
    // 20 dB.
    EXPECT_EQ(echo.end_report(),
              "echo: end, path scripted, delay not found, microphone 20.0 dB quieter while the caller spoke "
              "(2 s), refused 2");
}

TEST_F(EchoHandling, PassesTheVoiceUnchangedForGoodOnceTheCancellerFails) {
    canceller->breaks = true;
    EXPECT_EQ(echo.process(frame), frame);
    canceller->breaks = false;
    EXPECT_EQ(echo.process(frame), frame);
    EXPECT_THAT(echo.end_report(), HasSubstr("path failed, unchanged, "));
}

TEST(LinearFilter, FindsTheEchoHoweverTheTwoStreamsStartAndStutter) {
    constexpr Millis kLatency = 300;
    constexpr std::size_t kBurst = 3 * kBlockSamples;
    const Samples played = test::noise(samples_in(6 * kSecond));
    // The speaker has been running for so long when the microphone starts.
    for (const Millis head_start : {0, 300, 900}) {
        LinearFilter filter;
        // Silence in front delays the echo by 300 ms, and the resize cuts the tail so that both
        // streams are equally long.
        Samples heard(samples_in(kLatency));
        heard.insert(heard.end(), played.begin(), played.end());
        heard.resize(played.size());
        for (std::size_t at = 0; at < played.size(); at += kBlockSamples) {
            // Playback comes as three blocks on every third step and nothing between. The 96,000
            // samples are exactly 200 such bursts, so no subspan runs past the end.
            for (std::size_t i = 0; at % kBurst == 0 && i < kBurst; i += kBlockSamples) {
                filter.render(std::span(played).subspan(at + i).first<kBlockSamples>());
            }
            if (at >= samples_in(head_start)) {
                filter.capture(std::span(heard).subspan(at).first<kBlockSamples>(), kLatency);
            }
        }
        EXPECT_GT(test::decibels_lost(played, SampleView(heard).last(kSampleRate)), 20) << head_start;
    }
}

TEST(WebrtcCanceller, RemovesALateEchoAndKeepsTheNearVoice) {
    // The bounds check each other: silencing everything would meet the first and fail the second.
    EXPECT_GE(test::echo_reduction_db(250), 35);
    EXPECT_LE(test::double_talk_loss_db(120), 5);
}

}  // namespace
}  // namespace quilm::audio
