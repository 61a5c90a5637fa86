/*
 * Turns a Toast into the two things the system needs: the slot that identifies it, and the XML
 * that describes it. A layout is chosen by kind and then put into one common template. Clicks come
 * back as the strings that encode_args writes here, to be read by parse_args. Texts from outside
 * pass through escape_xml before they enter the XML.
 */
#include "toast/toast.h"

#include <cstdint>

#include <fmt/core.h>

#include "base/text.h"
#include "toast/action.h"

namespace quilm::toast {
namespace {

// Gives 16 hex digits for a text of any length, so every tag built on it is 17 characters long. An
// empty text gives the offset basis itself, cbf29ce484222325.
std::string fnv1a_hex(std::string_view text) {
    constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325;
    constexpr std::uint64_t kPrime = 0x100000001b3;
    std::uint64_t hash = kOffsetBasis;
    for (const char c : text) {
        // Without the cast a byte above 127 could be sign-extended where char is signed, and
        // change the upper bits too. The product wraps at 64 bits, as FNV-1a wants.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * kPrime;
    }
    return fmt::format("{:016x}", hash);
}

// XML 1.0 forbids the other control characters even when escaped. The carriage return, which it
// would allow, is dropped as well, so a Windows line end becomes a plain newline.
bool is_kept_in_xml(char32_t c) {
    return c == '\t' || c == '\n' || (c >= ' ' && c != 0xFFFE && c != 0xFFFF);
}

// The hint goes in unescaped: it must be finished attribute text that starts with a space.
std::string button(std::string_view label, std::string_view arguments, std::string_view hint = {}) {
    return fmt::format(R"(<action content="{}" arguments="{}" activationType="foreground"{}/>)",
                       escape_xml(label), escape_xml(arguments), hint);
}

std::string reply_box(const Toast& toast) {
    // By the same rule as the page's composer, which the threads view gives it.
    if (!text::is_phone_number(toast.peer)) {
        return {};
    }
    // The button's hint-inputId must match the id of the input, as that is what ties the two
    // together.
    return fmt::format(R"(<input id="reply" type="text" placeHolderContent="{}"/>)",
                       escape_xml(toast.labels.reply_hint)) +
           button(toast.labels.reply, encode_args("reply", toast.peer), R"( hint-inputId="reply")");
}

// What differs from one kind of toast to the next.
struct Layout {
    // Still plain here and escaped by toast_xml, while `actions` is finished XML that must not be
    // escaped again.
    std::string launch;
    // Only a view of the toast's body or labels, so a Layout must not outlive them.
    std::string_view second_line;
    std::string actions;
};

Layout layout_of(const Toast& toast) {
    const ToastLabels& labels = toast.labels;
    switch (toast.kind) {
        case ToastKind::Ring:
            return {encode_args("open"), labels.incoming,
                    button(labels.answer, encode_args("answer"), R"( hint-buttonStyle="Success")") +
                        button(labels.decline, encode_args("decline"), R"( hint-buttonStyle="Critical")")};
        case ToastKind::Missed:
            return {encode_args("open_calls"), labels.missed,
                    button(labels.call_back, encode_args("callback", toast.peer))};
        case ToastKind::Text:
            // With an empty peer the launch string is just "a=open", which opens the program
            // instead of a thread.
            return {encode_args("open", toast.peer), toast.body,
                    reply_box(toast) + button(labels.mark_read, encode_args("read", toast.peer))};
        case ToastKind::Update:
            break;
    }
    return {encode_args("update"), toast.body, {}};
}

}  // namespace

// A new toast in the same slot replaces the old one: there is one ring and one update at a time,
// one missed call for each peer, and one text for each thread. Changing a tag here changes it for
// the removals too.
Slot tag_and_group(const Toast& toast) {
    switch (toast.kind) {
        case ToastKind::Ring:
            return {"ring", "calls"};
        case ToastKind::Missed:
            return {"m" + fnv1a_hex(toast.peer), "missed"};
        case ToastKind::Text:
            // The key comes before the peer, so toasts with the same key share a slot even if
            // their peers differ.
            return {"s" + fnv1a_hex(toast.key.empty() ? toast.peer : toast.key), "sms"};
        case ToastKind::Update:
            break;
    }
    return {"update", "update"};
}

std::string toast_xml(const Toast& toast) {
    const Layout layout = layout_of(toast);
    const bool rings = toast.kind == ToastKind::Ring;
    return fmt::format(R"(<toast{} launch="{}" activationType="foreground">)"
                       R"(<visual><binding template="ToastGeneric">)"
                       R"(<text hint-maxLines="1">{}</text><text>{}</text>)"
                       R"(</binding></visual><actions>{}</actions>{}</toast>)",
                       rings ? R"( scenario="incomingCall")" : "", escape_xml(layout.launch),
                       escape_xml(toast.title), escape_xml(layout.second_line), layout.actions,
                       toast.silent && !rings ? R"(<audio silent="true"/>)" : "");
}

// Both kinds of quotes are escaped, so the result fits into attributes as well as between
// elements. Each turn takes one whole character off the front of the view, which ends the loop.
std::string escape_xml(std::string_view text) {
    std::string escaped;
    while (!text.empty()) {
        switch (const char32_t c = text::pop_char(text)) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                if (is_kept_in_xml(c)) {
                    text::push_char(escaped, c);
                }
        }
    }
    return escaped;
}

}  // namespace quilm::toast
