/*
 * Checks what the runtime does with a saved state that is damaged, senseless, unreadable or
 * impossible to write. A test prepares the data folder, starts the runtime on it and compares the
 * storage view with the files left behind. The view is "lost" after a bad file was set aside,
 * "locked" while the state cannot be read or written, and "ok" once that is over.
 */
#include "app/storage.h"

#include <gmock/gmock.h>

#include "app/support/running_runtime.h"
#include "support/linux/private_keyring.h"

namespace quilm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SavedState : public RunningRuntime {
protected:
    // Pairs, stops the runtime, and gives the file that it left.
    std::string pair_earlier() {
        start();
        pair();
        // The runtime ends before the file is read, so nothing writes to it any more and the
        // returned bytes are final.
        runtime.reset();
        return data.read("state.bin");
    }

    // Gives contents, not names. A folder is listed in no fixed order, so with more than one file
    // the results need a comparison that ignores order.
    std::vector<std::string> set_aside() const {
        std::vector<std::string> contents;
        for (const auto& entry : fs::directory_iterator(data.path())) {
            if (entry.path().extension() == ".aside") {
                contents.push_back(data.read(path_to_utf8(entry.path().filename())));
            }
        }
        return contents;
    }

    // Gives the state that the runtime answers with.
    Json retry() {
        // Without the clear, an earlier storage event would satisfy the wait, and the view might
        // be read before the retry is done.
        events.clear();
        runtime->command({{"cmd", "storage_retry"}});
        EXPECT_TRUE(events.comes({{"ev", "changed"}, {"what", "storage"}}));
        return runtime->view("storage");
    }
};

TEST_F(SavedState, OneThatIsDamagedIsSetAsideAndCalledLostUntilAPhoneIsPaired) {
    std::string damaged = pair_earlier();
    // One flipped bit in the last byte is enough to make the file unusable, while its length stays
    // the same.
    damaged.back() ^= 1;
    data.write("state.bin", damaged);

    start();
    EXPECT_EQ(runtime->view("storage"), "lost");
    EXPECT_EQ(runtime->view("link")["paired"], false);
    EXPECT_THAT(set_aside(), ElementsAre(damaged));

    pair();
    EXPECT_EQ(runtime->view("storage"), "ok");
}

TEST_F(SavedState, OneThatOpensButDoesNotParseIsSetAsideToo) {
    // Written through Storage itself, so the file opens as it should and only the parsing of its
    // content fails.
    app::Storage(data.path(), {}).save_state(to_bytes(R"({"static_priv":7})"), true);
    const std::string senseless = data.read("state.bin");

    start();
    EXPECT_EQ(runtime->view("storage"), "lost");
    EXPECT_THAT(set_aside(), ElementsAre(senseless));
}

TEST_F(SavedState, BehindALockedKeyringItIsLeftAloneUntilARetryOpensIt) {
    PrivateKeyring keyring;
    const std::string sealed = pair_earlier();
    keyring.lock();

    start();
    EXPECT_EQ(runtime->view("link")["paired"], false);
    EXPECT_EQ(retry(), "locked");
    // A second start behind the lock must be as harmless as the first: the file keeps its bytes
    // and no state.key appears.
    start();
    EXPECT_EQ(data.read("state.bin"), sealed);
    EXPECT_FALSE(fs::exists(data / "state.key"));

    keyring.restart();
    EXPECT_EQ(retry(), "ok");
    // The retry cleared the events, so this reload is a new one. The running runtime takes up the
    // old pairing without a restart or another invite.
    EXPECT_TRUE(events.comes({{"ev", "reload"}}));
    EXPECT_TRUE(view_becomes("link", {{"serving", true}}));
    EXPECT_THAT(set_aside(), IsEmpty());
    // The keyring is a local and would go before the fixture's runtime does, so the runtime is
    // ended first.
    runtime.reset();
}

TEST_F(SavedState, APhonePairedBehindALockedKeyringLeavesTheOldFileWhereItIs) {
    PrivateKeyring keyring;
    const std::string sealed = pair_earlier();
    keyring.lock();

    start();
    pair();
    // Pairing works without the keyring, but the new state must not replace a file that may open
    // again later.
    EXPECT_EQ(runtime->view("storage"), "locked");
    runtime.reset();
    EXPECT_EQ(data.read("state.bin"), sealed);
    EXPECT_THAT(set_aside(), IsEmpty());

    keyring.restart();
    start();
    EXPECT_EQ(runtime->view("link")["paired"], true);
}

TEST_F(SavedState, APhonePairedMeanwhileWinsOverOneThatCannotBeRead) {
    // Even root cannot read a link to itself.
    fs::create_symlink("state.bin", data / "state.bin");
    start();
    EXPECT_EQ(runtime->view("storage"), "locked");

    pair();
    EXPECT_EQ(runtime->view("storage"), "ok");
    EXPECT_EQ(set_aside().size(), 1U);
    // Only a fresh start shows that the new pairing reached the disk and not just the memory.
    start();
    EXPECT_EQ(runtime->view("link")["paired"], true);
}

TEST_F(SavedState, AFailedSaveIsSaidAndTriedAgain) {
    start();
    const std::string unpaired = data.read("state.bin");
    // A folder that is not empty takes the name of the temporary file, so saves fail until it is
    // removed. The pairing below must succeed all the same.
    data.write("state.tmp/in the way", "");
    pair();
    EXPECT_TRUE(events.comes({{"what", "storage"}, {"data", "locked"}}));
    EXPECT_EQ(retry(), "locked");
    EXPECT_EQ(data.read("state.bin"), unpaired);

    fs::remove_all(data / "state.tmp");
    // No command is sent after the obstacle is gone, so the runtime has to repeat the save by
    // itself. The retry cleared the log, so this event is a new one.
    EXPECT_TRUE(events.comes({{"what", "storage"}, {"data", "ok"}}));
    EXPECT_NE(data.read("state.bin"), unpaired);
}

}  // namespace
}  // namespace quilm::test
