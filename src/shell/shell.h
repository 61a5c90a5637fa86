/*
 * Declares the object that owns the shell's state and parts, and the configuration it is built
 * from. The toolkit side calls its public methods; the parts share host_, state_ and data_folder_
 * by reference.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/command_table.h"
#include "shell/data_folder.h"
#include "shell/file_commands.h"
#include "shell/folders.h"
#include "shell/host.h"
#include "shell/indicators.h"
#include "shell/main_window.h"
#include "shell/native_state.h"
#include "shell/notify.h"
#include "shell/preferences.h"
#include "shell/update.h"

namespace quilm::shell {

struct ShellConfig {
    Folders folders;
    Image icon;
    std::string aumid;  // the name under which toasts are shown
    UpdateCheck::Fetch fetch_latest_release;
};

// All that the program does around the engine, without a toolkit. Call it on the UI thread only.
class Shell {
public:
    Shell(Host host, ShellConfig config);
    // Parts hold references to sibling members, and callbacks hold `this`, so a copy would point
    // into the original.
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    void invoke(std::string_view command, const Json& arguments, CommandTable::Resolver resolve);
    void on_engine_event(const Json& event);
    void on_tray_menu(std::string_view id);

    void on_drag(bool over_window);
    void on_drop(std::vector<fs::path> paths);

    void show_main_window();

private:
    void add_runtime_commands();
    void on_update_answer(const std::optional<std::string>& newer_version);

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse, so what others refer to must stand above them.
    Host host_;
    Folders folders_;
    DataFolder data_folder_;
    NativeState state_;

    Indicators indicators_;
    MainWindow main_window_;
    Preferences preferences_;
    FileCommands file_commands_;
    Notify notify_;
    UpdateCheck update_check_;
    CommandTable commands_;
};

}  // namespace quilm::shell
