#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/command_table.h"
#include "shell/folders.h"
#include "shell/host.h"

namespace quilm::shell {

// The pages' commands that pick, save and show files.
class FileCommands {
public:
    FileCommands(const Folders& folders, App& app, Scheduler& scheduler, Window& window, Opener& opener);

    void add_commands(CommandTable& commands);

private:
    CommandTable::Reply save_log(std::string_view name, const std::vector<std::string>& lines);
    void files_show(const std::string& name, CommandTable::Resolver resolve);
    void files_pick(CommandTable::Resolver resolve);
    void licences_show();

    const Folders& folders_;
    App& app_;
    Scheduler& scheduler_;
    Window& window_;
    Opener& opener_;
};

}  // namespace quilm::shell
