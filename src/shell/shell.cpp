/*
 * Joins the parts of the shell and passes events between them. Commands from the pages go through
 * the table that the constructor fills; engine events go to the tray state, then to the toasts,
 * then to the pages; tray clicks and drops are turned into calls on the parts or on the engine.
 * Work that may block is handed to the scheduler's workers, whose results come back on the UI
 * thread.
 */
#include "shell/shell.h"

#include <utility>

#include "shell/outgoing_files.h"

namespace quilm::shell {
namespace {

// An error rather than an empty list, which the pages would save as if it were the log.
CommandTable::Reply log_lines(App& app) {
    auto lines = app.log_lines();
    if (!lines) {
        return fail("the log could not be read");
    }
    return Json(std::move(*lines));
}

}  // namespace

// The host and the configuration's folders are moved in first, because the later members are built
// from host_ and folders_. The update check only schedules its first request here, so its callback
// finds a finished Shell.
Shell::Shell(Host host, ShellConfig config)
    : host_(std::move(host)),
      folders_(std::move(config.folders)),
      data_folder_(folders_.data),
      indicators_(state_, host_.tray, host_.window, config.icon),
      main_window_(host_.window, host_.pages, indicators_),
      preferences_(state_, data_folder_, host_.pages, indicators_),
      file_commands_(folders_, host_.app, host_.scheduler, host_.window, host_.opener),
      notify_(state_, data_folder_, main_window_, host_.app, host_.opener, host_.toasts,
              std::move(config.aumid)),
      update_check_(host_.scheduler, std::move(config.fetch_latest_release),
                    [this](const auto& newer_version) { on_update_answer(newer_version); }) {
    add_runtime_commands();
    main_window_.add_commands(commands_);
    preferences_.add_commands(commands_);
    file_commands_.add_commands(commands_);
    // Comes after preferences_ has loaded do-not-disturb into state_, so that the first menu has
    // the right tick.
    indicators_.refresh_tray();
}

void Shell::add_runtime_commands() {
    using enum CommandTable::Kind;
    using Resolver = CommandTable::Resolver;
    // The resolver is the `use` of fetch, so the reply is handed over on the UI thread although
    // the text is made on a worker. The worker reaches host_ through `this`, so the Shell must
    // outlive it.
    commands_.add_task(
        "view", {{"what", Text}, {"arg", Text}}, [this](const Json& arguments, Resolver resolve) {
            host_.scheduler.fetch(
                [this, what = json::text(arguments, "what"), arg = json::text(arguments, "arg")] {
                    // Written out away from the UI thread: the contacts, at start, would hold it for
                    // milliseconds.
                    return CommandTable::Reply(CommandTable::JsonText{host_.app.view_text(what, arg)});
                },
                std::move(resolve));
        });
    commands_.add_task("log_lines", {}, [this](const Json&, Resolver resolve) {
        host_.scheduler.fetch([this] { return log_lines(host_.app); }, std::move(resolve));
    });
    commands_.add_action("command", {{"cmd", Any}}, [this](const Json& arguments) {
        host_.app.command(json::member(arguments, "cmd"));
    });
    commands_.add_action("app_quit", {}, [this](const Json&) { host_.quit(); });
}

void Shell::invoke(std::string_view command, const Json& arguments, CommandTable::Resolver resolve) {
    commands_.invoke(command, arguments, std::move(resolve));
}

// The call state is brought up to date before notify_ runs, since both work on the same state_.
// The pages get every event, also one that changes nothing in the tray.
void Shell::on_engine_event(const Json& event) {
    if (tray::apply_call_event(state_, event)) {
        indicators_.refresh_tray();
    }
    notify_.on_engine_event(event);
    host_.pages.send_event(event);
}

// The ids are those that tray_menu_entries gives its items, so a new item needs a branch here. An
// unknown id does nothing.
void Shell::on_tray_menu(std::string_view id) {
    if (id == "open") {
        main_window_.show_main_window();
    } else if (id == "calls" || id == "keypad" || id == "messages") {
        main_window_.open_main_at_tab(id);
    } else if (id == "answer") {
        notify_.handle_native_action(toast::Answer{});
    } else if (id == "decline") {
        notify_.handle_native_action(toast::Decline{});
    } else if (id == "end") {
        host_.app.command({{"cmd", "hangup"}});
    } else if (id == "mute") {
        // Asks for the opposite of the present state: a muted call sends false, an unmuted one
        // true. Without a call it sends true.
        host_.app.command({{"cmd", "mute"}, {"on", !(state_.call && state_.call->muted)}});
    } else if (id == "dnd") {
        preferences_.set_dnd_pref(!state_.dnd);
    } else if (id == "quit") {
        host_.quit();
    }
}

void Shell::on_drag(bool over_window) {
    host_.pages.send_event({{"ev", "drag"}, {"on", over_window}});
}

// The drop ends the drag, so the pages are told that first, without waiting for the worker that
// handles the paths.
void Shell::on_drop(std::vector<fs::path> paths) {
    on_drag(false);
    host_.scheduler.in_background([this, paths = std::move(paths)] { handle_drop(host_.app, paths); });
}

void Shell::show_main_window() {
    main_window_.show_main_window();
}

// Runs for each answer of the update site. None makes no toast but still reaches the preferences,
// where it clears a version stored earlier.
void Shell::on_update_answer(const std::optional<std::string>& newer_version) {
    if (newer_version) {
        notify_.announce_update(*newer_version);
    }
    preferences_.set_update(newer_version);
}

}  // namespace quilm::shell
