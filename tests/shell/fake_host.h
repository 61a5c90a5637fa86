/*
 * Replaces the shell's threads, runtime, window, tray, opener and notification centre with
 * in-memory fakes. Tests set public fields to choose what a fake answers and read other fields to
 * see what the shell asked of it. Work given to ManualScheduler waits in a queue until settle() or
 * advance() runs it, so a test must call one of them before it checks the outcome of queued work.
 * FakeApp asks the same scheduler whether a read came from a background task.
 */
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "shell/host.h"

namespace quilm::test {

// One thread and a fake clock. Nothing runs until the test says so.
class ManualScheduler final : public shell::Scheduler {
public:
    void post(Task task) override { ready_.push_back(std::move(task)); }
    void post_after(std::chrono::milliseconds delay, Task task) override {
        timers_.emplace(now_ + delay, std::move(task));
    }
    // Background work joins the same queue and runs on the test's thread. on_worker_ is set just
    // while the task runs, so a fake can tell where it was called from.
    void in_background(Task task) override {
        post([this, task = std::move(task)] {
            on_worker_ = true;
            task();
            on_worker_ = false;
        });
    }
    // An empty token never asks for a stop.
    std::stop_token stop_token() const override { return {}; }

    bool on_worker() const { return on_worker_; }

    // Runs until the queue is empty, including tasks that are posted meanwhile. A task leaves the
    // queue only after it has run, which keeps it alive during its own call. For the same reason a
    // task must not call settle(), as that would run the same task again.
    void settle() {
        for (; !ready_.empty(); ready_.pop_front()) {
            ready_.front()();
        }
    }

    // Runs due timers in time order, with the clock set to each one's own time. With a timer at 10
    // ms, advance(30ms) runs it at 10; if it then asks for another in 15 ms, that one runs at 25
    // in the same call. A timer due exactly at the end runs too. Tasks that were ready beforehand
    // wait for the first due timer, and stay queued if there is none.
    void advance(std::chrono::milliseconds time) {
        const auto end = now_ + time;
        while (!timers_.empty() && timers_.begin()->first <= end) {
            // Taken out of the map before it runs, so that the task may add timers of its own.
            auto timer = timers_.extract(timers_.begin());
            now_ = timer.key();
            timer.mapped()();
            settle();
        }
        now_ = end;
    }

private:
    std::deque<Task> ready_;
    std::multimap<std::chrono::milliseconds, Task> timers_;
    std::chrono::milliseconds now_{};
    bool on_worker_ = false;
};

struct FakeApp final : shell::App {
    explicit FakeApp(const ManualScheduler& threads) : scheduler(threads) {}

    void command(Json command) override { commands.push_back(std::move(command)); }
    Json view(const std::string& what, const std::string& arg) override {
        // Once set, this stays set, so a test can check at its end that no view or log was read
        // outside a background task.
        held_up_the_ui |= !scheduler.on_worker();
        // A view that the test has not set comes back as null, and the lookup adds it to the map.
        return views[arg.empty() ? what : what + ":" + arg];
    }
    std::string view_text(const std::string& what, const std::string& arg) override {
        return json::dump(view(what, arg));
    }
    std::optional<std::vector<std::string>> log_lines() override {
        held_up_the_ui |= !scheduler.on_worker();
        return log;
    }
    std::optional<Bytes> photo(const std::string& key) override { return to_bytes("photo " + key); }
    std::optional<Bytes> thumb(const std::string& id) override { return to_bytes("thumb " + id); }

    const ManualScheduler& scheduler;
    std::vector<Json> commands;
    std::map<std::string, Json> views;
    // No value means that the log could not be read, which differs from a log with no lines.
    std::optional<std::vector<std::string>> log;
    bool held_up_the_ui = false;
};

struct FakeWindow final : shell::Window, shell::Pages {
    State state() const override { return now; }
    // Replaces the whole state, so a minimized window does not stay minimized.
    void bring_to_front() override { now = {.visible = true, .focused = true}; }
    void hide() override { now = {}; }
    void minimize() override { now.minimized = true; }
    void start_dragging() override { dragged = true; }
    // The badge is recorded even when takes_badges is off, so a test can see that the shell tried.
    bool set_badge(const std::optional<shell::Image>& badge) override {
        badges.push_back(badge);
        return takes_badges;
    }
    // Answers before it returns. An empty picked list is how a test plays a cancelled dialog.
    void pick_files(std::function<void(std::vector<fs::path>)> on_picked) override { on_picked(picked); }
    void send_event(const Json& event) override { events.push_back(event); }

    State now;
    bool dragged = false;
    bool takes_badges = true;
    std::vector<std::optional<shell::Image>> badges;
    std::vector<fs::path> picked;
    std::vector<Json> events;
};

struct FakeTray final : shell::Tray {
    void draw(const std::vector<shell::TrayEntry>& entries, std::string_view text,
              const shell::Image& image) override {
        menu.clear();
        for (const shell::TrayEntry& entry : entries) {
            // The overloads of describe() cover the kinds of entry, and a kind without one would
            // not compile.
            menu.push_back(std::visit([](const auto& each) { return describe(each); }, entry));
        }
        tooltip = text;
        icon = image;
        ++draws;
    }

    static std::string describe(const shell::TraySeparator&) { return "--"; }
    static std::string describe(const shell::TrayText& line) { return "(" + line.text + ")"; }
    static std::string describe(const shell::TrayItem& item) {
        // checked has three states: no value adds nothing, true adds " [x]" and false adds " [ ]".
        return item.id + "=" + item.text + (!item.checked ? "" : *item.checked ? " [x]" : " [ ]");
    }

    std::vector<std::string> menu;
    std::string tooltip;
    shell::Image icon;
    int draws = 0;
};

struct FakeOpener final : shell::Opener {
    void open_path(const fs::path& path) override { opened.push_back("open " + path_to_utf8(path)); }
    void show_in_folder(const fs::path& file) override { opened.push_back("select " + path_to_utf8(file)); }
    void open_web_page(std::string_view address) override {
        opened.push_back("browse " + std::string(address));
    }

    std::vector<std::string> opened;
};

struct FakeCenter final : toast::Center {
    // done is called before show() returns, on failure as well as on success. A notification in a
    // slot already in use replaces the one there.
    void show(toast::Notification notification, Done done) override {
        if (!available) {
            done(fail("no notification server"));
            return;
        }
        // Copied first, because the move on the next line may leave the notification's own slot
        // empty.
        const toast::Slot slot = notification.slot;
        shown[slot] = std::move(notification);
        done({});
    }
    void remove(const toast::Slot& slot) override { shown.erase(slot); }
    void remove_group(const std::string& group) override {
        std::erase_if(shown, [&](const auto& each) { return each.first.group == group; });
    }

    // Gives one name per notification in slot order, so a group with two shown appears twice.
    std::vector<std::string> groups() const {
        std::vector<std::string> names;
        for (const auto& [slot, notification] : shown) {
            names.push_back(slot.group);
        }
        return names;
    }

    // Needs at least one shown notification.
    const toast::Notification& first() const { return shown.begin()->second; }

    bool available = true;
    std::map<toast::Slot, toast::Notification> shown;
};

}  // namespace quilm::test
