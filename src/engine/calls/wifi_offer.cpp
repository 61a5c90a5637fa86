/*
 * Turns the phone's offer message into a `WifiStart`. Port and key are read first, and without a
 * usable one the offer fails before its addresses are looked at. Addresses and hotspot flags are
 * then gathered in step, and an offer left with no valid address fails too.
 */
#include "engine/calls/wifi_offer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/ipv4.h"
#include "base/json.h"
#include "base/text.h"
#include "core/crypto.h"

namespace quilm::engine {
namespace {

// Little-endian, so that a hello carries the very bytes that the phone gave.
std::optional<std::uint64_t> read_key(const Json& message) {
    const std::string_view text = text::trim(json::find_text(message, "key").value_or(""));
    auto key = core::crypto::b64_decode_standard(text);
    if (!key) {
        key = core::crypto::b64_decode(text);
    }
    if (!key || key->size() != sizeof(std::uint64_t)) {
        return std::nullopt;
    }
    return from_le<std::uint64_t>(*key);
}

// Both vectors grow together or not at all, so an index means the same address in each; text that
// is no IPv4 address is skipped.
void add_address(WifiStart& offer, const Json& value, bool hotspot) {
    if (const auto text = json::as_text(value); text && Ipv4::parse(*text)) {
        offer.addresses.emplace_back(*text);
        offer.hotspot.push_back(hotspot);
    }
}

// "hot" holds either a flag for each place in "ip", or the hotspot's own addresses.
void read_addresses(const Json& message, WifiStart& offer) {
    const auto addresses = json::array(message, "ip");
    const auto hot = json::array(message, "hot");
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // A missing flag counts as false: two addresses with "hot" as [true] give one hotspot and
        // one ordinary address.
        add_address(offer, addresses[i], i < hot.size() && hot[i] == true);
    }
    // A single boolean makes the whole of "hot" a flag list, and nothing in it is then read as an
    // address.
    if (std::ranges::none_of(hot, &Json::is_boolean)) {
        for (const Json& address : hot) {
            add_address(offer, address, true);
        }
    }
}

}  // namespace

Result<WifiStart> read_wifi_offer(const Json& message) {
    const std::int64_t port = json::integer(message, "port");
    const auto id = read_key(message);
    // The range test refuses negative ports and those above 65535, so the cast below cannot wrap.
    if (port == 0 || !std::in_range<std::uint16_t>(port) || !id) {
        return fail("no usable port or key");
    }
    WifiStart offer{
        .port = static_cast<std::uint16_t>(port), .id = *id, .check = json::is_one(message, "probe")};
    read_addresses(message, offer);
    if (offer.addresses.empty()) {
        return fail("no address");
    }
    return offer;
}

}  // namespace quilm::engine
