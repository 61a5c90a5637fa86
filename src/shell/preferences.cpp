/*
 * Keeps the do-not-disturb setting and the news of an update in the shared NativeState, and
 * answers the pages' questions about them. The constructor loads the setting from disk; from then
 * on the copy in memory counts, and each change of it is written back. Pages learn of a change
 * through an event without values, and can then fetch these with the native_prefs query.
 */
#include "shell/preferences.h"

#include <utility>

#include "shell/log.h"
#include "shell/product.h"

namespace quilm::shell {
namespace {

constexpr std::string_view kPrefsFile = "native.json";
constexpr std::string_view kPermPageSeenFile = "perm_page_seen";

// This platform asks for no permissions, and has neither a start at login nor a menu-bar mode.
constexpr std::string_view kMicPermission = "unsupported";
constexpr std::string_view kNotifPermission = "granted";

Json autostart_status() {
    return {{"enabled", false}, {"status", "unsupported"}, {"supported", false}};
}

// A file that is missing or does not parse counts as do-not-disturb off, so a first start needs no
// file.
bool load_dnd(const DataFolder& folder) {
    const auto prefs = json::parse(folder.read(kPrefsFile).value_or(""));
    return prefs && json::is_true(*prefs, "dnd");
}

}  // namespace

Preferences::Preferences(NativeState& state, const DataFolder& folder, Pages& pages, Indicators& indicators)
    : state_(state), folder_(folder), pages_(pages), indicators_(indicators) {
    state_.dnd = load_dnd(folder_);
}

void Preferences::add_commands(CommandTable& commands) {
    using enum CommandTable::Kind;
    commands.add_query("native_prefs", {}, [this](const Json&) { return native_prefs(); });
    commands.add_query("set_dnd", {{"on", Flag}}, [this](const Json& arguments) {
        set_dnd_pref(json::is_true(arguments, "on"));
        return Json(state_.dnd);
    });
    commands.add_action("set_native_labels", {{"labels", TextMap}}, [this](const Json& arguments) {
        state_.labels = NativeLabels(json::member(arguments, "labels").get<NativeLabels::Texts>());
        indicators_.refresh_tray();
    });
    commands.add_action("broadcast_prefs", {}, [this](const Json&) {
        pages_.send_event({{"ev", "prefs_sync"}});
    });
    // True when the marker was written. Its presence, not its content, is what native_prefs
    // reports as perm_seen.
    commands.add_query("perm_page_seen", {}, [this](const Json&) {
        return Json(folder_.write(kPermPageSeenFile, "1").has_value());
    });

    // Nothing is switched here: the pages get the event and the unsupported status, whichever way
    // the flag points.
    commands.add_query("set_autostart", {{"on", Flag}}, [this](const Json&) {
        tell_pages();
        return autostart_status();
    });
    commands.add_query("set_menu_bar_only", {{"on", Flag}}, [](const Json&) { return Json(false); });
    commands.add_query("request_mic", {}, [](const Json&) { return Json{{"mic", kMicPermission}}; });
    commands.add_query("request_notifications", {}, [](const Json&) {
        return Json{{"notif", kNotifPermission}};
    });
}

// The state changes before the save, which may fail: then the choice holds until the program ends,
// and the tray and the pages still follow it. The file is written whole, so a key other than these
// two would be lost.
void Preferences::set_dnd_pref(bool on) {
    state_.dnd = on;
    if (const auto saved = folder_.write(kPrefsFile, json::dump({{"dnd", on}, {"menu_bar_only", false}}));
        !saved) {
        kLog.warn("prefs: could not save native.json: {}", saved.error().text);
    }
    indicators_.refresh_tray();
    tell_pages();
}

void Preferences::set_update(std::optional<std::string> version) {
    state_.update = std::move(version);
    tell_pages();
}

// The update is null until set_update has stored a version, and again once it is given none.
Json Preferences::native_prefs() const {
    return {
        {"autostart", autostart_status()}, {"dnd", state_.dnd},
        {"menu_bar_only", nullptr},        {"mic", kMicPermission},
        {"notif", kNotifPermission},       {"perm_seen", folder_.holds(kPermPageSeenFile)},
        {"reduce_transparency", false},    {"update", json::or_null(state_.update)},
        {"version", product::kVersion},
    };
}

void Preferences::tell_pages() {
    pages_.send_event({{"ev", "native_prefs"}});
}

}  // namespace quilm::shell
