#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/native_state.h"

namespace quilm::shell {

// A line that cannot be clicked.
struct TrayText {
    std::string text;

    bool operator==(const TrayText&) const = default;
};

struct TrayItem {
    std::string id;
    std::string text;
    std::optional<bool> checked;  // none for a plain item

    bool operator==(const TrayItem&) const = default;
};

struct TraySeparator {
    bool operator==(const TraySeparator&) const = default;
};

using TrayEntry = std::variant<TrayText, TrayItem, TraySeparator>;

enum class TrayIconKind { Plain, RedDot, GreenDot };

// What the tray shows for a state.
namespace tray {

std::vector<TrayEntry> tray_menu_entries(const NativeState& state);
std::string tray_tooltip(const NativeState& state);
TrayIconKind tray_icon_kind(const NativeState& state);

// The missed calls and unread texts together.
std::int64_t badge_count(const NativeState& state);

}  // namespace tray
}  // namespace quilm::shell
