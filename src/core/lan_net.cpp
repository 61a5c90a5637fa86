/*
 * Reads the phone's network report from JSON and writes it out under the same names. Reading is
 * lenient: a bad value costs only itself, and the rest of the report is kept.
 */
#include "core/lan_net.h"

#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "core/subnet.h"

namespace quilm::core {
namespace {

std::optional<std::string> trimmed_text(const Json& object, std::string_view key) {
    const std::string_view value = text::trim(json::find_text(object, key).value_or(""));
    // Text that is only white space counts as missing, so callers need to test for nullopt alone.
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

bool flag(const Json& object, std::string_view key) {
    // Accepts both true and 1; `to_json` writes these flags as 0 or 1.
    return json::is_true(object, key) || json::is_one(object, key);
}

}  // namespace

std::optional<LanNetItem> LanNetItem::parse(const Json& item) {
    auto sub = trimmed_text(item, "sub");
    // The subnet is the one field that an item cannot do without.
    if (!sub) {
        return std::nullopt;
    }
    return LanNetItem{.sub = std::move(*sub), .gw = trimmed_text(item, "gw"), .hs = flag(item, "hs")};
}

LanNet LanNet::parse(const Json& report) {
    const std::int64_t port = json::integer(report, "port");
    // A port that does not fit 16 bits becomes 0, for unknown. The cast alone would turn 70000
    // into 4464, a wrong but plausible port.
    LanNet net{
        .ips = json::texts(report, "ips"),
        .hs_name = trimmed_text(report, "hs_name"),
        .ssid = trimmed_text(report, "ssid"),
        .port = static_cast<std::uint16_t>(std::in_range<std::uint16_t>(port) ? port : 0),
        .wifi = flag(report, "wifi"),
        .hs = flag(report, "hs"),
    };
    // Only private IPv4 addresses stay, so the list may end up empty.
    std::erase_if(net.ips, [](const std::string& ip) { return !lan::is_private_v4_text(ip); });
    for (const Json& element : json::array(report, "nets")) {
        if (auto item = LanNetItem::parse(element)) {
            net.nets.push_back(std::move(*item));
        }
    }
    return net;
}

Json LanNet::to_json() const {
    Json items = Json::array();
    for (const LanNetItem& item : nets) {
        items.push_back({{"sub", item.sub}, {"gw", json::or_null(item.gw)}, {"hs", int{item.hs}}});
    }
    return {
        {"nets", std::move(items)},
        {"ips", ips},
        {"hs_name", json::or_null(hs_name)},
        {"ssid", json::or_null(ssid)},
        {"port", port},
        {"wifi", int{wifi}},
        {"hs", int{hs}},
    };
}

}  // namespace quilm::core
