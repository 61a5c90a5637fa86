/*
 * Builds a real shell on fake host services and a temporary home folder, for tests to derive from.
 * Tests push engine events, commands and tray clicks into the shell and then read what the fakes
 * recorded. Time moves only through the manual scheduler, which a command's reply may also depend
 * on.
 */
#pragma once

#include <optional>

#include <gmock/gmock.h>

#include "fake_host.h"
#include "shell/shell.h"
#include "support/temp_folder.h"

namespace quilm::test {

// The whole shell in a fake world, with its window hidden.
class RunningShell : public testing::Test {
protected:
    RunningShell() {
        fs::create_directory(*folders.downloads);
        restart();
    }

    // Runs after each test of a derived fixture, so a blocking wait fails whichever test caused
    // it.
    ~RunningShell() override { EXPECT_FALSE(app.held_up_the_ui) << "the UI thread waited for the runtime"; }

    // emplace() destroys the old shell before it builds the next. The fakes and the files under
    // home stay, so the new shell meets what the old one left.
    void restart() {
        shell.emplace(
            shell::Host{app, scheduler, window, window, tray, opener, toasts, [this] { quit = true; }},
            shell::ShellConfig{folders, shell::Image::transparent(32, 32), "com.example",
                               [this](std::stop_token) {
                                   // Counts each attempt, also those that get no answer. An empty
                                   // latest_release stands for no answer.
                                   ++fetches;
                                   return latest_release;
                               }});
    }

    // The reply, or {"rejected": why}.
    Json invoke(std::string_view command, const Json& arguments = Json::object()) {
        std::vector<Json> replies;
        shell->invoke(command, arguments, [&](const shell::CommandTable::Reply& reply) {
            replies.push_back(reply ? *json::parse(json_text(*reply)) : Json{{"rejected", reply.error()}});
        });
        // The reply may come only from scheduled work. It has to arrive before this function
        // returns, because the callback writes into the local vector.
        scheduler.settle();
        // A second reply to the same command fails the test here. With no reply at all, at(0)
        // throws.
        EXPECT_EQ(replies.size(), 1U) << command;
        return replies.at(0);
    }

    void changed(std::string_view what, const Json& data = nullptr) {
        shell->on_engine_event({{"ev", "changed"}, {"what", what}, {"data", data}});
    }

    void ring() { changed("call", {{"state", "ringing"}, {"name", "Ada"}, {"number", "+15550100"}}); }

    // Leaves the list empty, so each call returns only the commands sent since the one before.
    std::vector<Json> take_commands() { return std::exchange(app.commands, {}); }

    TempFolder home;
    shell::Folders folders{home / "data", home / "Downloads", home / "program"};
    ManualScheduler scheduler;
    FakeApp app{scheduler};
    FakeWindow window;
    FakeTray tray;
    FakeOpener opener;
    FakeCenter toasts;
    std::optional<Json> latest_release;
    int fetches = 0;
    bool quit = false;
    // Declared last and so destroyed first, while the fakes and folders it was given still exist.
    std::optional<shell::Shell> shell;
};

}  // namespace quilm::test
