/*
 * Opens files, folders and web pages through the system, and logs a failure as a warning, since
 * the callers get no result and cannot tell that nothing opened.
 */
#pragma once

#include "os/opener.h"
#include "shell/host.h"
#include "shell/log.h"

namespace quilm::desktop {

class SystemOpener final : public shell::Opener {
public:
    void open_path(const fs::path& path) override { report(os::open_path(path)); }
    void show_in_folder(const fs::path& file) override { report(os::show_in_folder(file)); }
    void open_web_page(std::string_view address) override { report(os::open_web_page(address)); }

private:
    static void report(const Result<void>& opened) {
        if (!opened) {
            shell::kLog.warn("opener: {}", opened.error());
        }
    }
};

}  // namespace quilm::desktop
