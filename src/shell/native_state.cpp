#include "shell/native_state.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/saturate.h"

namespace quilm::shell {
namespace {

std::optional<CallState> call_of(const Json& view) {
    if (view.is_null() || json::find_text(view, "state") == "ended") {
        return std::nullopt;
    }
    const std::string name = json::text(view, "name");
    return CallState{.state = json::text(view, "state"),
                     .outgoing = json::is_true(view, "outgoing"),
                     .muted = json::is_true(view, "muted"),
                     .name = name.empty() ? json::text(view, "number") : name,
                     .answered_at = json::find_uint(view, "answered_at")};
}

std::int64_t unread_of(const Json& threads) {
    std::int64_t unread = 0;
    if (threads.is_array()) {
        for (const Json& row : threads) {
            unread = sat::add(unread, json::integer(row, "unread"));
        }
    }
    return unread;
}

template <class T>
bool change(T& field, const T& value) {
    return std::exchange(field, value) != value;
}

}  // namespace

bool tray::apply_call_event(NativeState& state, const Json& event) {
    if (json::find_text(event, "ev") != "changed") {
        return false;
    }
    const auto what = json::find_text(event, "what");
    const Json& data = json::member(event, "data");
    if (what == "missed") {
        return change(state.missed, std::max<std::int64_t>(json::as_int(data).value_or(0), 0));
    }
    if (what == "call") {
        return change(state.call, call_of(data));
    }
    if (what == "threads") {
        return change(state.unread, unread_of(data));
    }
    return false;
}

}  // namespace quilm::shell
