#include <optional>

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

// Every start has the phone send each photo again, and the contacts are large.
TEST_F(RuntimeEvents, SendTheContactsForAPhotoOnlyWhenItIsNotTheStoredOne) {
    const Json contacts_changed{{"ev", "changed"}, {"what", "contacts"}};
    const Json text_came{{"ev", "notify"}, {"kind", "sms"}};
    // The phone sends the photo before the text, and the views changed before a notice go before it.
    const auto photo_then_text = [&] {
        reports.clear();
        start();
        EXPECT_TRUE(reports.comes({{"message", {{"t", "photos_req"}}}}));
        order({{"do", "text"}, {"from", kFriend}, {"body", "lunch?"}});
        EXPECT_TRUE(events.comes(text_came));
    };
    // Under its final name: the folder also holds the file that is being written.
    const auto stored_photo = [&]() -> std::optional<fs::path> {
        for (const auto& entry : fs::directory_iterator(data / "photos")) {
            if (entry.path().extension() == ".jpg") {
                return entry.path();
            }
        }
        return std::nullopt;
    };
    start();
    pair();
    order({{"do", "load"}, {"contacts", {{{"n", "Ann"}, {"p", {{kFriend}}}, {"photo", true}}}}});
    ASSERT_TRUE(eventually([&] { return stored_photo().has_value(); }));
    const fs::path stored = *stored_photo();
    fs::create_hard_link(stored, data / "earlier");

    // The same photo again: nothing is shown anew and nothing is written.
    photo_then_text();
    EXPECT_THAT(events.matching(contacts_changed), testing::IsEmpty());
    EXPECT_TRUE(fs::equivalent(stored, data / "earlier"));

    // One that is not stored any longer is written and shown.
    fs::remove(stored);
    photo_then_text();
    EXPECT_THAT(events.matching(contacts_changed), testing::SizeIs(1));
    EXPECT_TRUE(fs::exists(stored));
}

}  // namespace
}  // namespace quilm::test
