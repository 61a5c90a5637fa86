// The program killed at random moments, while it saves its state and while it receives a file: it has to
// start again paired, from a whole state no older than the one it last started from, and leave no damaged
// file under a final name.
#include <random>

#include <fmt/core.h>

#include <gmock/gmock.h>

#include "app/storage.h"
#include "app/support/running_runtime.h"
#include "engine/model/saved.h"
#include "os/file.h"
#include "phone/files/files.h"
#include "phone/files/library.h"
#include "support/linux/subprocess.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFriend = "+14155550100";
constexpr int kKills = 100;
constexpr std::uint64_t kFileSize = 3 * kMiB;

bool is_part(const fs::directory_entry& entry) {
    const std::string name = path_to_utf8(entry.path().filename());
    return name.starts_with(".quilm-") && name.ends_with(".part");
}

class Killed : public RunningRuntime {
protected:
    void SetUp() override {
        RunningRuntime::SetUp();
        if (!ready()) {
            return;
        }
        phone->run([](phone::Phone& heart) { heart.add<phone::Files>(kPhoneAddress); });
        fs::create_directories(received());
        std::string invite;
        phone->run([&](phone::Phone& heart) { invite = heart.pairing().invite(); });
        start_program();
        program_->write_line(json::dump({{"cmd", "pair_text"}, {"text", invite}}));
        ASSERT_TRUE(reports.comes({{"ev", "serving"}}));
        program_->write_line("");
        ASSERT_EQ(program_->read_line(), std::nullopt);
        program_.reset();
        phone_key_ = phone_public_key();
        ASSERT_TRUE(state_on_disk());
    }

    // Starts the program, and gives what it said once it had started.
    Json start_program() {
        reports.clear();
        program_.emplace(Command{QUILM_RUNTIME, path_to_utf8(data.path()), path_to_utf8(received())});
        return json::parse(program_->read_line().value_or("")).value_or(Json());
    }

    // Starts it again, and waits until it has its link.
    void start_again() {
        const Json said = start_program();
        ASSERT_EQ(json::member(json::member(said, "link"), "paired"), true) << said;
        EXPECT_EQ(said["storage"], "ok");
        EXPECT_GE(json::integer(said, "texts"), static_cast<std::int64_t>(texts_on_disk_)) << said;
        ASSERT_TRUE(reports.comes({{"ev", "serving"}}));
    }

    void kill_after(std::chrono::microseconds delay) {
        std::this_thread::sleep_for(delay);
        program_.reset();
    }

    // Whether the state on disk is whole, paired with the phone, and at least as new as the one before.
    [[nodiscard]] bool state_on_disk() {
        const auto state = app::Storage(data.path(), {}).load_state();
        const auto saved = state ? engine::Saved::from_json(text_of(*state)) : fail(std::string("no state"));
        EXPECT_TRUE(saved) << saved.error();
        if (!saved) {
            return false;
        }
        EXPECT_EQ(saved->bridge_pub, phone_key_);
        EXPECT_GE(saved->stores.texts.size(), texts_on_disk_);
        texts_on_disk_ = saved->stores.texts.size();
        for (const auto& entry : fs::directory_iterator(data.path())) {
            EXPECT_NE(entry.path().extension(), ".aside") << "a state was found damaged";
        }
        return saved->bridge_pub == phone_key_;
    }

    std::optional<std::string> phone_public_key() {
        std::optional<std::string> key;
        phone->run(
            [&](phone::Phone& heart) { key = core::crypto::b64_encode(heart.pairing().public_key()); });
        return key;
    }

    fs::path received() const { return data / "received"; }

    std::mt19937 random{20240613};
    std::optional<Subprocess> program_;

private:
    std::optional<std::string> phone_key_;
    std::size_t texts_on_disk_ = 0;
};

TEST_F(Killed, WhileItSaves) {
    // Each sms_seen is saved before the phone is told, and texts keep coming, though fewer than the
    // thousand that the phone's list keeps.
    std::atomic<bool> busy = false;
    std::jthread phone_talks([&](const std::stop_token& stop) {
        for (int count = 0; !stop.stop_requested(); ++count) {
            if (busy && count % 4 == 0) {
                order({{"do", "text"}, {"from", kFriend}, {"body", fmt::format("text {}", count)}});
            }
            if (busy) {
                order({{"do", "read_elsewhere"}, {"num", kFriend}});
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    std::uniform_int_distribution<int> delay_us(0, 300'000);
    int during_a_save = 0;
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        start_again();
        busy = true;
        kill_after(std::chrono::microseconds(delay_us(random)));
        busy = false;
        during_a_save += fs::exists(data / "state.tmp");
        ASSERT_TRUE(state_on_disk()) << "after kill " << kill;
    }
    phone_talks = {};
    RecordProperty("kills_during_a_save", during_a_save);
    EXPECT_GT(during_a_save, 0);
}

TEST_F(Killed, WhileItReceivesAFile) {
    const fs::path original = data / "original.bin";
    phone::write_noise(original, kFileSize, 7);
    const Bytes content = os::read_file(original).value();
    std::uniform_int_distribution<int> delay_us(0, 80'000);
    int during_a_file = 0;
    std::set<fs::path> seen;
    const auto parts = [&] { return std::ranges::count_if(fs::directory_iterator(received()), is_part); };
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        start_again();
        EXPECT_EQ(parts(), 0) << "left from before kill " << kill;
        order({{"do", "offer"}, {"files", {{{"name", "holiday.bin"}, {"path", path_to_utf8(original)}}}}});
        kill_after(std::chrono::microseconds(delay_us(random)));
        ASSERT_TRUE(state_on_disk()) << "after kill " << kill;

        during_a_file += parts() > 0;
        for (const auto& entry : fs::directory_iterator(received())) {
            if (!is_part(entry) && seen.insert(entry.path()).second) {
                EXPECT_TRUE(os::read_file(entry.path()).value() == content)
                    << entry.path() << " is damaged, after kill " << kill;
            }
        }
    }
    RecordProperty("kills_during_a_file", during_a_file);
    RecordProperty("files_whole", static_cast<int>(seen.size()));
    EXPECT_GT(during_a_file, 0);
    EXPECT_GT(seen.size(), 0U);
}

}  // namespace
}  // namespace quilm::test
