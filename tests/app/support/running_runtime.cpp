/*
 * Sets up the simulated phone and the real runtime for a test, and lets the test wait for what
 * they say. Both report into a JsonLog, the runtime its events and the phone its reports, and the
 * test polls those logs with patterns. SetUp starts the phone, start() the runtime, and pair()
 * needs both. Since start() reuses the data folder, saved state carries over from one runtime to
 * the next.
 */
#include "app/support/running_runtime.h"

#include <algorithm>

#include "support/wait.h"

namespace quilm::test {
namespace {

// An object pattern asks only for its own members, at every depth; anything else, arrays included,
// must be equal. {"a": {"b": 1}} fits {"a": {"b": 1, "c": 2}}, but [1] does not fit [1, 2]. An
// empty object fits everything, so a hold without a pattern stops every entry.
bool fits(const Json& value, const Json& pattern) {
    if (!pattern.is_object()) {
        return value == pattern;
    }
    const auto members = pattern.items();
    return std::all_of(members.begin(), members.end(), [&](const auto& wanted) {
        return fits(json::member(value, wanted.key()), wanted.value());
    });
}

}  // namespace

void JsonLog::add(Json entry) {
    std::unique_lock lock(mutex_);
    // The count goes up for each entry, but the mutex is let go only if the entry really has to
    // wait. Others therefore see a count above zero only while someone is held. A held entry is
    // not in the log until its release.
    ++waiting_;
    released_.wait(lock, [&] { return !held_ || !fits(entry, *held_); });
    --waiting_;
    entries_.push_back(std::move(entry));
}

void JsonLog::hold(Json pattern) {
    const std::lock_guard lock(mutex_);
    held_ = std::move(pattern);
}

void JsonLog::release() {
    const std::lock_guard lock(mutex_);
    held_.reset();
    // More than one thread may be waiting, and all of them may go on.
    released_.notify_all();
}

bool JsonLog::holds_someone() const {
    const std::lock_guard lock(mutex_);
    return waiting_ > 0;
}

void JsonLog::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

std::vector<Json> JsonLog::matching(const Json& pattern) const {
    const std::lock_guard lock(mutex_);
    std::vector<Json> found;
    std::ranges::copy_if(entries_, std::back_inserter(found),
                         [&](const Json& entry) { return fits(entry, pattern); });
    return found;
}

bool JsonLog::comes(const Json& pattern) const {
    // An entry that was there before the call counts too, so clear the log first where only a new
    // one will do.
    return eventually([&] { return !matching(pattern).empty(); });
}

void RunningRuntime::SetUp() {
    TwoNetworks::SetUp();
    // The phone stays null when the networks are not ready.
    if (!ready()) {
        return;
    }
    auto started = on_phone([this] {
        return phone::PhoneServer::start({.addresses = {kPhoneAddress}},
                                         [this](const Json& report) { reports.add(report); });
    });
    ASSERT_TRUE(started) << started.error();
    phone = std::move(*started);
}

void RunningRuntime::start() {
    // The old runtime ends before the log is cleared, or its last events could land in the new log
    // and a late reload pass for the new runtime's.
    runtime.reset();
    events.clear();
    app::RuntimeSetup setup{
        .config = {.name = "Desk", .os = "Windows", .folder = path_to_utf8(data / "received")},
        .data_folder = data.path(),
        .sink = [this](app::UiEvent event) { events.add(std::move(event)); },
    };
    runtime = app::RuntimeHandle::start(std::move(setup)).value();
    ASSERT_TRUE(events.comes({{"ev", "reload"}}));
}

void RunningRuntime::order(const Json& order) {
    // A failed assertion here leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(phone->order(order)) << order;
}

void RunningRuntime::pair() {
    std::string invite;
    phone->run([&](phone::Phone& heart) { invite = heart.pairing().invite(); });
    runtime->command({{"cmd", "pair_text"}, {"text", invite}});
    ASSERT_TRUE(view_becomes("link", {{"serving", true}}));
}

bool RunningRuntime::view_becomes(const std::string& what, const Json& pattern) {
    if (eventually([&] { return fits(runtime->view(what), pattern); })) {
        return true;
    }
    // The view is asked for again here, so the message may show a newer value than the last one
    // compared.
    ADD_FAILURE() << what << " is " << runtime->view(what) << " after "
                  << json::or_null(runtime->log_lines());
    return false;
}

bool RunningRuntime::thread_gets(const std::string& number, std::string_view body) {
    return eventually([&] {
        const Json rows = runtime->view("thread", number);
        return std::ranges::any_of(rows,
                                   [&](const Json& row) { return json::find_text(row, "body") == body; });
    });
}

}  // namespace quilm::test
