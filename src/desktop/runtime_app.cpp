/*
 * Starts the runtime with this computer's name, folders and radio, then passes the host's calls on
 * to it. A start must have succeeded before any of the forwarding calls, since they use runtime_
 * without a check. Only stop accepts that there is no runtime.
 */
#include "desktop/runtime_app.h"

#include <utility>

#include <fmt/core.h>

#include "base/json.h"
#include "base/text.h"
#include "desktop/bluetooth/qt_radio.h"
#include "os/environment.h"
#include "shell/product.h"

namespace quilm::desktop {

Result<void> RuntimeApp::start(const shell::Folders& folders, app::UiSink sink) {
    auto started = app::RuntimeHandle::start({
        .config = {.name = os::device_name(),
                   .model = "Computer",
                   .os = "Windows",
                   .app = fmt::format("{} ({})", product::kVersion, product::kPlatform),
                   .folder = text::lossy(path_to_utf8(folders.received_files()))},
        .data_folder = folders.data,
        .sink = std::move(sink),
        .radio = make_qt_radio,
    });
    // runtime_ is assigned only on success, so after a failed first start it is still null and
    // stop does nothing.
    if (!started) {
        return fail(started.error());
    }
    runtime_ = std::move(*started);
    return {};
}

// The handle is kept after stopping, so a call that arrives later still finds an object behind
// runtime_, not a null pointer.
void RuntimeApp::stop() {
    if (runtime_) {
        runtime_->stop();
    }
}

void RuntimeApp::command(Json command) {
    runtime_->command(std::move(command));
}

Json RuntimeApp::view(const std::string& what, const std::string& arg) {
    return runtime_->view(what, arg);
}

std::string RuntimeApp::view_text(const std::string& what, const std::string& arg) {
    return runtime_->view_text(what, arg);
}

std::optional<std::vector<std::string>> RuntimeApp::log_lines() {
    return runtime_->log_lines();
}

std::optional<Bytes> RuntimeApp::photo(const std::string& key) {
    return runtime_->photo(key);
}

std::optional<Bytes> RuntimeApp::thumb(const std::string& id) {
    return runtime_->thumb(id);
}

}  // namespace quilm::desktop
