#include "shell/main_window.h"

namespace quilm::shell {

MainWindow::MainWindow(Window& window, Pages& pages, Indicators& indicators)
    : window_(window), pages_(pages), indicators_(indicators) {}

void MainWindow::add_commands(CommandTable& commands) {
    using enum CommandTable::Kind;
    commands.add_action("window_hide", {}, [this](const Json&) { window_.hide(); });
    commands.add_action("window_minimize", {}, [this](const Json&) { window_.minimize(); });
    // The bridge's own, for the title bar. Beyond this the pages cannot place or size the window.
    commands.add_action("window:start_dragging", {}, [this](const Json&) { window_.start_dragging(); });
    commands.add_query("screen_locked", {}, [](const Json&) { return Json(false); });

    // There is no menu-bar panel on this platform.
    commands.add_action("panel_hide", {{"reason", OptionalText}}, [](const Json&) {});
    commands.add_action("panel_resize", {{"height", Number}}, [](const Json&) {});
    commands.add_action("panel_open_main", {{"tab", OptionalText}, {"peer", OptionalText}},
                        [this](const Json& arguments) {
                            if (const auto tab = json::find_text(arguments, "tab")) {
                                open_main_at_tab(*tab, json::find_text(arguments, "peer"));
                            } else {
                                show_main_window();
                            }
                        });
}

bool MainWindow::in_front() const {
    const Window::State state = window_.state();
    return state.visible && state.focused && !state.minimized;
}

void MainWindow::show_main_window() {
    window_.bring_to_front();
    indicators_.on_window_shown();
}

void MainWindow::open_main_at_tab(std::string_view tab, std::optional<std::string_view> peer) {
    show_main_window();
    pages_.send_event({{"ev", "goto"}, {"tab", tab}, {"peer", json::or_null(peer)}});
}

void MainWindow::open_missed_calls() {
    show_main_window();
    pages_.send_event({{"ev", "goto"}, {"tab", "calls"}, {"missed", true}});
}

}  // namespace quilm::shell
