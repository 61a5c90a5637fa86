#pragma once

#include <memory>

#include "app/runtime.h"
#include "shell/folders.h"
#include "shell/host.h"

namespace quilm::desktop {

// The runtime, set up for this computer. It must be started before it is asked anything.
class RuntimeApp final : public shell::App {
public:
    Result<void> start(const shell::Folders& folders, app::UiSink sink);
    // Saves the state.
    void stop();

    void command(Json command) override;
    Json view(const std::string& what, const std::string& arg) override;
    std::string view_text(const std::string& what, const std::string& arg) override;
    std::optional<std::vector<std::string>> log_lines() override;
    std::optional<Bytes> photo(const std::string& key) override;
    std::optional<Bytes> thumb(const std::string& id) override;

private:
    std::unique_ptr<app::RuntimeHandle> runtime_;
};

}  // namespace quilm::desktop
