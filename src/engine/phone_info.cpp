/*
 * Takes in the phone's "device" message, tidies the parts that are shown, and answers questions
 * from it. take_device replaces the stored message whole, so a key that a newer message lacks is
 * gone. It then saves a changed country code and runs the callback. The "link" view is filled from
 * this state and from the list in the "peers" message.
 */
#include "engine/phone_info.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "engine/model/saved.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr std::int64_t kMaxSignalBars = 4;

// The pages draw "sig" as that many bars.
void drop_odd_signal_levels(Json& device) {
    if (!json::member(device, "sims").is_array()) {
        return;
    }
    for (Json& sim : device["sims"]) {
        const std::int64_t bars = json::integer(sim, "sig", -1);
        // A missing level reads as -1 and falls under the same test; 0 to 4 stay. Entries that are
        // not objects are left alone, since a key can be erased from an object only.
        if (sim.is_object() && (bars < 0 || bars > kMaxSignalBars)) {
            sim.erase("sig");
        }
    }
}

// The window shows it as the phone's own.
void clean_name(Json& object, const char* key) {
    if (const auto name = json::find_text(object, key)) {
        object[key] = text::without_hidden(*name);
    }
}

void clean_names(Json& device) {
    clean_name(device, "model");
    clean_name(device, "name");
    if (json::member(device, "sims").is_array()) {
        for (Json& sim : device["sims"]) {
            clean_name(sim, "name");
        }
    }
}

// Phones send it as a text, as a number, and as a text inside another pair of quotes.
std::optional<std::string> country_code(const Json& device) {
    const Json& value = json::member(device, "cc");
    std::string code = value.is_string() ? value.get<std::string>() : json::dump(value);
    // The number 44, the text 44 and the text "44" with its own quotes all come out as 44. A text
    // of nothing but quotes becomes empty and counts as no code.
    code.erase(0, code.find_first_not_of('"'));
    code.erase(code.find_last_not_of('"') + 1);
    if (code.empty() || code == "null") {
        return std::nullopt;
    }
    return code;
}

}  // namespace

PhoneInfo::PhoneInfo(Turn& turn, Saved& saved, std::function<void()> on_device)
    : turn_(turn), saved_(saved), on_device_(std::move(on_device)) {}

void PhoneInfo::add_routes(Routes& routes) {
    routes.message("device", [this](const Json& message) { take_device(message); });
    routes.message("peers", [this](const Json& message) {
        peers_ = message.value("list", Json::array());
        turn_.changed("link");
    });
    routes.link_keys([this](Json& view) {
        view["bridge"] = device_;
        view["peers"] = peers_;
        view["call_sim"] = json::or_null(call_sim_choice());
        view["path"]["can_check"] = offers("wvp");
    });
}

// Leaves saved_ alone, so numbers can still be compared under the last known country code until
// the next "device" message.
void PhoneInfo::reset() {
    device_ = nullptr;
    switched_off_.clear();
    peers_ = Json::array();
}

bool PhoneInfo::offers(std::string_view key) const {
    return json::is_one(device_, key);
}

bool PhoneInfo::switched_off(std::string_view feature) const {
    return std::ranges::find(switched_off_, feature) != switched_off_.end();
}

std::string PhoneInfo::own_country_code() const {
    return saved_.stores.cc;
}

// With slots 0 and 1 and a saved choice of 1 the answer is 1. If the saved slot is not among those
// the phone lists, the lowest one is taken, here 0. SIMs without a slot do not count.
std::optional<std::int64_t> PhoneInfo::call_sim_choice() const {
    std::vector<std::int64_t> slots;
    for (const Json& sim : json::array(device_, "sims")) {
        if (const auto slot = json::find_int(sim, "slot")) {
            slots.push_back(*slot);
        }
    }
    if (slots.size() < 2) {
        return std::nullopt;
    }
    if (saved_.call_sim && std::ranges::find(slots, *saved_.call_sim) != slots.end()) {
        return saved_.call_sim;
    }
    return std::ranges::min(slots);
}

void PhoneInfo::take_device(const Json& message) {
    device_ = message;
    drop_odd_signal_levels(device_);
    clean_names(device_);
    switched_off_ = json::texts(device_, "off");
    // A message without a usable code keeps the saved one, and an unchanged code does not mark
    // anything dirty.
    if (const auto code = country_code(device_); code && *code != saved_.stores.cc) {
        saved_.stores.cc = *code;
        turn_.mark_dirty();
    }
    // Runs once device_ and the country code are up to date, so that the callback can ask offers()
    // about the new message.
    on_device_();
    turn_.changed("link");
}

}  // namespace quilm::engine
