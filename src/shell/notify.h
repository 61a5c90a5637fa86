#pragma once

#include <string>

#include "shell/data_folder.h"
#include "shell/host.h"
#include "shell/main_window.h"
#include "shell/native_state.h"
#include "toast/notifier.h"

namespace quilm::shell {

// Decides when the user is told of something, and carries out what they answer.
class Notify {
public:
    Notify(const NativeState& state, const DataFolder& folder, MainWindow& window, App& app, Opener& opener,
           toast::Center& center, std::string aumid);

    // The state must have taken the event in already.
    void on_engine_event(const Json& event);
    void handle_native_action(const toast::ToastAction& action);

    // Each version is announced once.
    void announce_update(const std::string& version);

private:
    void on_changed(const Json& event);
    void on_notify(const Json& event);
    void alert(toast::ToastKind kind, const Json& event);
    toast::ToastLabels toast_labels() const;

    const NativeState& state_;
    const DataFolder& folder_;
    MainWindow& window_;
    App& app_;
    Opener& opener_;
    toast::Notifier notifier_;
};

}  // namespace quilm::shell
