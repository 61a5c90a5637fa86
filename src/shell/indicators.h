#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "shell/host.h"
#include "shell/image.h"
#include "shell/native_state.h"

namespace quilm::shell {

// Keeps the tray and the taskbar badge in step with the state.
class Indicators {
public:
    Indicators(const NativeState& state, Tray& tray, Window& window, const Image& icon);

    void refresh_tray();
    // A window that was hidden comes back with a new taskbar button, which has no badge.
    void on_window_shown();

private:
    void refresh_badge();

    const NativeState& state_;
    Tray& tray_;
    Window& window_;
    std::array<Image, 3> tray_icons_;  // by TrayIconKind
    std::optional<std::int64_t> badge_shown_;
};

}  // namespace quilm::shell
