#include <gmock/gmock.h>

#include "app/storage.h"
#include "app/support/running_runtime.h"
#include "engine/model/saved.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

constexpr const char* kFriend = "+14155550100";

class RuntimeEvents : public RunningRuntime {
protected:
    // What is on the disk. The runtime writes it whole, under another name first.
    engine::Saved saved() {
        const auto state = app::Storage(data.path(), {}).load_state();
        return engine::Saved::from_json(text_of(state.value())).value();
    }
};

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

// A save may wait long for the disk, and a text read or come need not wait with it.
TEST_F(RuntimeEvents, SendTheViewsThatAnInputChangesBeforeItsSave) {
    start();
    pair();
    order({{"do", "text"}, {"from", kFriend}, {"body", "lunch?"}});
    ASSERT_TRUE(eventually([&] { return !saved().stores.unread.empty(); }));

    events.hold({{"ev", "changed"}, {"what", "threads"}});
    runtime->command({{"cmd", "read"}, {"peer", kFriend}});
    ASSERT_TRUE(eventually([&] { return events.holds_someone(); }));
    EXPECT_FALSE(saved().stores.unread.empty());

    events.release();
    EXPECT_TRUE(eventually([&] { return saved().stores.unread.empty(); }));
}

}  // namespace
}  // namespace quilm::test
