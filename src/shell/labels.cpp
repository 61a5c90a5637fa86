#include "shell/labels.h"

#include <algorithm>

namespace quilm::shell {
namespace {

struct Label {
    std::string_view key;
    std::string_view text;
};

constexpr Label kEnglish[] = {
    {"status", "Quilm"},
    {"open", "Quilm"},
    {"quit", "Quit Quilm"},
    {"incoming", "Incoming"},
    {"in_call", "In a call"},
    {"answer", "Answer"},
    {"decline", "Decline"},
    {"end", "End"},
    {"mute", "Mute"},
    {"calls", "Calls"},
    {"keypad", "Keypad"},
    {"messages", "Messages"},
    {"settings", "Settings"},
    {"dnd", "Mute text and missed-call alerts"},
    {"autostart", "Open at login"},
    {"menu_bar_only", "Menu bar only"},
    {"new_msgs", "%1$s new texts"},
    {"missed_n", "%1$s missed calls"},
    {"missed", "Missed Call"},
    {"reply", "Reply"},
    {"reply_hint", "Write a reply…"},
    {"call_back", "Call Back"},
    {"mark_read", "Mark as read"},
    {"update", "Quilm %s is out."},
    {"update_btn", "Open the download page"},
};

std::string fill(std::string text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace

std::string NativeLabels::native_label(std::string_view key) const {
    if (const auto sent = texts_.find(key); sent != texts_.end() && !sent->second.empty()) {
        return sent->second;
    }
    const auto* english = std::ranges::find(kEnglish, key, &Label::key);
    return english != std::end(kEnglish) ? std::string(english->text) : std::string();
}

std::string NativeLabels::native_label_count(std::string_view key, std::int64_t count) const {
    return fill(native_label(key), "%1$s", std::to_string(count));
}

std::string NativeLabels::update_label(std::string_view version) const {
    return fill(native_label("update"), "%s", version);
}

}  // namespace quilm::shell
