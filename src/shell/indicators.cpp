#include "shell/indicators.h"

#include "shell/tray_model.h"

namespace quilm::shell {

Indicators::Indicators(const NativeState& state, Tray& tray, Window& window, const Image& icon)
    : state_(state),
      tray_(tray),
      window_(window),
      tray_icons_{icon, tray::paint_tray_dot(icon, kRed), tray::paint_tray_dot(icon, kGreen)} {}

void Indicators::refresh_tray() {
    tray_.draw(tray::tray_menu_entries(state_), tray::tray_tooltip(state_),
               tray_icons_[static_cast<std::size_t>(tray::tray_icon_kind(state_))]);
    refresh_badge();
}

void Indicators::on_window_shown() {
    badge_shown_.reset();
    refresh_badge();
}

void Indicators::refresh_badge() {
    const std::int64_t count = tray::badge_count(state_);
    if (badge_shown_ != count && window_.set_badge(tray::draw_count_badge(count))) {
        badge_shown_ = count;
    }
}

}  // namespace quilm::shell
