#pragma once

#include <optional>
#include <string_view>

#include "shell/command_table.h"
#include "shell/host.h"
#include "shell/indicators.h"

namespace quilm::shell {

// Takes the user to the window, and lets the page's own title bar move and hide it.
class MainWindow {
public:
    MainWindow(Window& window, Pages& pages, Indicators& indicators);

    void add_commands(CommandTable& commands);

    bool in_front() const;

    void show_main_window();
    void open_main_at_tab(std::string_view tab, std::optional<std::string_view> peer = std::nullopt);
    void open_missed_calls();

private:
    Window& window_;
    Pages& pages_;
    Indicators& indicators_;
};

}  // namespace quilm::shell
