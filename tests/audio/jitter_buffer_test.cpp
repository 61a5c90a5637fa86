/*
 * Pins down when the buffer plays, waits and trims, using 960 samples to start, a bound of 3840
 * and pulls of 160.
 */
#include "audio/jitter_buffer.h"

#include <algorithm>
#include <numeric>

#include <gmock/gmock.h>

namespace quilm::audio {
namespace {

using testing::Each;

TEST(JitterBuffer, PlaysOnceFilledAndWaitsAgainAfterRunningDry) {
    JitterBuffer buffer(960, 3840);
    buffer.push(Samples(959, 7));
    EXPECT_THAT(buffer.pull(), Each(0));
    buffer.push(Samples(1, 7));
    for (int block = 0; block < 6; ++block) {
        EXPECT_THAT(buffer.pull(), Each(7));
    }
    EXPECT_EQ(buffer.underruns(), 0U);

    // 100 samples fill part of a block and silence the rest. The buffer then waits for 960 again,
    // so 640 are not enough and 640 + 320 are.
    buffer.push(Samples(100, 8));
    const auto last = buffer.pull();
    EXPECT_EQ(std::ranges::count(last, 8), 100);
    EXPECT_EQ(last.back(), 0);
    buffer.push(Samples(640, 9));
    EXPECT_THAT(buffer.pull(), Each(0));
    EXPECT_EQ(buffer.underruns(), 1U);
    buffer.push(Samples(320, 9));
    EXPECT_THAT(buffer.pull(), Each(9));
}

TEST(JitterBuffer, CatchesUpByDroppingTheOldestSound) {
    Samples counted(4000);
    std::iota(counted.begin(), counted.end(), 0);
    JitterBuffer buffer(960, 3840);
    EXPECT_EQ(buffer.push(SampleView(counted).first(3840)), 3840U);
    // 4000 samples exceed 3840, so the oldest 3040 go and 960 stay; the next sample out is number
    // 3040.
    EXPECT_EQ(buffer.push(SampleView(counted).subspan(3840)), 960U);
    EXPECT_EQ(buffer.pull().front(), 3040);

    buffer.reset();
    EXPECT_EQ(buffer.push(Samples(320, 1)), 320U);
    EXPECT_THAT(buffer.pull(), Each(0));
    // The reset empties the buffer but keeps this count.
    EXPECT_EQ(buffer.trimmed(), 3040U);
}

}  // namespace
}  // namespace quilm::audio
