#pragma once

#include <optional>
#include <string>

#include "shell/command_table.h"
#include "shell/data_folder.h"
#include "shell/host.h"
#include "shell/indicators.h"
#include "shell/native_state.h"

namespace quilm::shell {

// What the shell keeps for the pages: do-not-disturb, their labels, and the news of a newer version.
class Preferences {
public:
    Preferences(NativeState& state, const DataFolder& folder, Pages& pages, Indicators& indicators);

    void add_commands(CommandTable& commands);

    void set_dnd_pref(bool on);
    void set_update(std::optional<std::string> version);

private:
    Json native_prefs() const;
    void tell_pages();

    NativeState& state_;
    const DataFolder& folder_;
    Pages& pages_;
    Indicators& indicators_;
};

}  // namespace quilm::shell
