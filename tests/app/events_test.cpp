#include <gmock/gmock.h>

#include "app/support/running_runtime.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

using RuntimeEvents = RunningRuntime;

// A hundred contact photos, one after another, would otherwise send the pages all the contacts each time.
TEST_F(RuntimeEvents, SendAViewThatABurstChangesOnceTheBurstIsOver) {
    constexpr int kBurst = 50;
    const Json hide{{"cmd", "browse_hide"}};
    const Json browse_changed{{"ev", "changed"}, {"what", "browse"}};
    start();

    // The runtime waits in its sink, and the burst gathers in its inbox.
    events.hold();
    runtime->command(hide);
    ASSERT_TRUE(eventually([&] { return events.holds_someone(); }));
    for (int i = 0; i < kBurst; ++i) {
        runtime->command(hide);
    }
    events.release();
    const Json browse = runtime->view("browse");
    ASSERT_TRUE(eventually([&] {
        const auto changes = events.matching(browse_changed);
        return !changes.empty() && changes.back()["data"] == browse;
    }));
    // One before the burst, one after it, and one more should a tick fall inside it.
    EXPECT_LE(events.matching(browse_changed).size(), 3U);
}

}  // namespace
}  // namespace quilm::test
