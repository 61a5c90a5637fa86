#pragma once

#include <string>
#include <string_view>

namespace quilm::toast {

enum class ToastKind { Ring, Missed, Text, Update };

// The fixed texts of a toast, in the user's language.
struct ToastLabels {
    std::string incoming;
    std::string missed;
    std::string answer;
    std::string decline;
    std::string reply;
    std::string reply_hint;
    std::string call_back;
    std::string mark_read;
};

struct Toast {
    ToastKind kind = ToastKind::Text;
    std::string title;
    std::string body;
    std::string peer;  // whom the buttons act on
    std::string key;   // the conversation's thread key
    ToastLabels labels;
    bool silent = false;
};

// A toast's place in the notification centre. A new toast replaces the one that is in its place.
struct Slot {
    std::string tag;
    std::string group;

    auto operator<=>(const Slot&) const = default;
};

Slot tag_and_group(const Toast& toast);

std::string toast_xml(const Toast& toast);

// Safe as an element's text and as an attribute's value. Characters that XML forbids are dropped.
std::string escape_xml(std::string_view text);

}  // namespace quilm::toast
