/*
 * Sends numbers from a second thread and checks that closing the channel loses none of them and
 * refuses later ones.
 */
#include "base/channel.h"

#include <thread>

#include <gmock/gmock.h>

namespace quilm {
namespace {

TEST(Channel, GivesOutEverythingInOrderBeforeItEnds) {
    constexpr int kCount = 1000;
    Channel<int> channel;
    EXPECT_FALSE(channel.receive_for(std::chrono::milliseconds(1)));

    const std::jthread sender([&] {
        for (int i = 0; i < kCount; ++i) {
            channel.send(i);
        }
        channel.close();
    });
    int expected = 0;
    // The loop tests whether a value is present, so the first one, 0, does not end it.
    while (const auto value = channel.receive()) {
        ASSERT_EQ(*value, expected++);
    }
    EXPECT_EQ(expected, kCount);
    EXPECT_FALSE(channel.send(0));
    EXPECT_TRUE(channel.drained());
}

}  // namespace
}  // namespace quilm
