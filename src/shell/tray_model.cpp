/*
 * Works out the tray's menu, tooltip, icon and badge number from a NativeState, without changing
 * it or keeping anything. The menu and the tooltip look first for a ringing call, then for any
 * call, and otherwise show the idle status.
 */
#include "shell/tray_model.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/saturate.h"
#include "base/text.h"
#include "shell/product.h"

namespace quilm::shell::tray {
namespace {

constexpr std::size_t kMaxTooltipUnits = 127;  // what Windows holds, in UTF-16

// The id serves twice: as the key of the label, and as what Shell::on_tray_menu compares after a
// click. Renaming it means changing both.
TrayItem item(const NativeState& state, const std::string& id, std::optional<bool> checked = std::nullopt) {
    return {id, state.labels.native_label(id), checked};
}

// A count of 3 turns the label "Calls" into "Calls (3)"; zero or less leaves it bare.
TrayItem counted_item(const NativeState& state, const std::string& id, std::int64_t count) {
    TrayItem counted = item(state, id);
    if (count > 0) {
        counted.text += fmt::format(" ({})", count);
    }
    return counted;
}

// Needs state.call to be set, as it is read without a check. The label "In call" and the name
// "Ana" give "In call: Ana"; without a name the label stands alone.
std::string with_caller(const NativeState& state, std::string_view key) {
    const std::string label = state.labels.native_label(key);
    return state.call->name.empty() ? label : label + ": " + state.call->name;
}

// Ringing is tested first, because a ringing call would also pass the second test and be offered
// "end" in place of "answer" and "decline".
std::vector<TrayEntry> call_section(const NativeState& state) {
    if (state.call_rings()) {
        return {TrayText{with_caller(state, "incoming")}, item(state, "answer"), item(state, "decline")};
    }
    if (state.call) {
        return {TrayText{with_caller(state, "in_call")}, item(state, "end"),
                item(state, "mute", state.call->muted)};
    }
    return {TrayText{state.labels.native_label("status")}};
}

// Names the caller only while the call rings; during the call the tooltip has just the label.
std::string headline(const NativeState& state) {
    if (state.call_rings()) {
        return with_caller(state, "incoming");
    }
    return state.labels.native_label(state.call ? "in_call" : "status");
}

}  // namespace

std::vector<TrayEntry> tray_menu_entries(const NativeState& state) {
    std::vector<TrayEntry> entries = call_section(state);
    entries.insert(entries.end(), {
                                      TraySeparator{},
                                      item(state, "open"),
                                      counted_item(state, "calls", state.missed),
                                      item(state, "keypad"),
                                      counted_item(state, "messages", state.unread),
                                      TraySeparator{},
                                      item(state, "dnd", state.dnd),
                                      TraySeparator{},
                                      item(state, "quit"),
                                  });
    return entries;
}

// A headline equal to the program's name is left out, so that the name does not appear twice. The
// counts are added only when there is no call. They stand last, so they are the first to go when
// the text is cut to the limit.
std::string tray_tooltip(const NativeState& state) {
    std::string tooltip(product::kName);
    if (const std::string part = headline(state); part != product::kName) {
        tooltip += " — " + part;
    }
    if (!state.call && state.unread > 0) {
        tooltip += " · " + state.labels.native_label_count("new_msgs", state.unread);
    }
    if (!state.call && state.missed > 0) {
        tooltip += " · " + state.labels.native_label_count("missed_n", state.missed);
    }
    return std::string(text::first_utf16_units(tooltip, kMaxTooltipUnits));
}

// A call outweighs the counts: with two missed calls the dot is still green until the call is
// over.
TrayIconKind tray_icon_kind(const NativeState& state) {
    if (state.call) {
        return TrayIconKind::GreenDot;
    }
    return badge_count(state) > 0 ? TrayIconKind::RedDot : TrayIconKind::Plain;
}

// A negative count is taken as zero, so -1 missed and 3 unread give 3 rather than 2. The sum
// saturates instead of overflowing.
std::int64_t badge_count(const NativeState& state) {
    return sat::add(std::max<std::int64_t>(state.missed, 0), std::max<std::int64_t>(state.unread, 0));
}

}  // namespace quilm::shell::tray
