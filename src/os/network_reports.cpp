/*
 * Extracts addresses, gateways and the Wi-Fi name from the text that Windows tools print. Each
 * report is split into lines, and lines into a label and a value at the first colon. For ipconfig,
 * a reader carries the current adapter from line to line, because a mask or gateway means
 * something only after its address. Values that do not parse are passed over rather than reported
 * as errors.
 */
#include "os/network_reports.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

#include "base/text.h"

namespace quilm::os {
namespace {

constexpr std::size_t kMaxMaskDigits = 8;
constexpr std::size_t kMaxWifiNameBytes = 64;

// A line of the form "label . . . : value".
struct Field {
    std::string label;  // in lower case
    std::string_view value;
};

std::optional<Field> field_of(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // Only the first colon splits, so a value such as an IPv6 address keeps its own colons.
    return Field{text::ascii_lower(text::trim(line.substr(0, colon))), text::trim(line.substr(colon + 1))};
}

std::optional<Ipv4> private_address(std::string_view value) {
    const auto address = Ipv4::parse(value);
    return address && address->is_private() ? address : std::nullopt;
}

std::optional<std::uint32_t> mask_bits(std::string_view mask) {
    if (!mask.starts_with("0x") && !mask.starts_with("0X")) {
        const auto dotted = Ipv4::parse(mask);
        return dotted ? std::optional(dotted->bits) : std::nullopt;
    }
    // from_chars accepts neither the "0x" nor a plus sign, so both are removed first: "0xffffff00"
    // leaves "ffffff00".
    mask.remove_prefix(mask.substr(2).starts_with('+') ? 3 : 2);
    std::uint32_t bits = 0;
    const auto [end, error] = std::from_chars(mask.data(), mask.data() + mask.size(), bits, 16);
    const bool whole = error == std::errc{} && end == mask.data() + mask.size();
    return whole && mask.size() <= kMaxMaskDigits ? std::optional(bits) : std::nullopt;
}

// Labels are translated, so what they do not tell is told by the order: address, mask, gateway.
class IpconfigReader {
public:
    void read_line(std::string_view line) {
        const std::string_view content = text::trim(line);
        // An unindented line that ends in a colon is an adapter's heading. The reset keeps one
        // adapter's address from being paired with the next one's mask.
        if (!line.starts_with(' ') && !line.starts_with('\t') && content.ends_with(':')) {
            adapter_ = {};
        } else if (const auto field = field_of(content)) {
            read_field(field->label, text::trim(field->value.substr(0, field->value.find('('))));
        } else if (adapter_.in_gateways) {
            // With IPv6 on, the IPv4 gateway comes second, on a line of its own.
            add_gateway(content);
        }
    }

    Networks take() { return std::move(networks_); }

private:
    struct Adapter {
        std::optional<Ipv4> host;
        bool mask_seen = false;
        bool in_gateways = false;
    };

    void read_field(std::string_view label, std::string_view value) {
        const auto prefix_length = parse_mask(value);
        const bool like_mask = value.starts_with("255.") && prefix_length;
        auto& [host, mask_seen, in_gateways] = adapter_;
        in_gateways = false;
        if (text::contains(label, "ipv4") || (!host && !like_mask)) {
            if (const auto address = private_address(value)) {
                // A further address on the same adapter starts over, so it waits for its own mask.
                adapter_ = {.host = address};
            }
        } else if (text::contains(label, "subnet mask") || (host && !mask_seen && like_mask)) {
            if (host && prefix_length) {
                networks_.addresses.push_back({*host, *prefix_length});
                mask_seen = true;
            }
        } else if (text::contains(label, "default gateway") || (host && mask_seen && !like_mask)) {
            in_gateways = true;
            add_gateway(value);
        }
    }

    void add_gateway(std::string_view value) {
        const auto gateway = private_address(value);
        // Adapters can share a gateway, so one already listed is not added again.
        if (gateway && gateway != adapter_.host && std::ranges::count(networks_.gateways, *gateway) == 0) {
            networks_.gateways.push_back(*gateway);
        }
    }

    Networks networks_;
    Adapter adapter_;
};

std::string_view unquoted(std::string_view name) {
    // For a name of nothing but quotes the search gives npos; min turns that into the full size,
    // which leaves an empty name.
    name.remove_prefix(std::min(name.find_first_not_of('"'), name.size()));
    return text::trim(name.substr(0, name.find_last_not_of('"') + 1));
}

}  // namespace

bool is_wifi_name(std::string_view name) {
    const std::string lower = text::ascii_lower(name);
    const bool placeholder =
        lower == "<unknown ssid>" || lower == "<redacted>" || text::contains(name, "not associated");
    return !name.empty() && name.size() <= kMaxWifiNameBytes && !placeholder &&
           std::ranges::none_of(text::decode(name), text::is_control);
}

Networks parse_ipconfig(std::string_view report) {
    IpconfigReader reader;
    for (const std::string_view line : text::split(report, '\n')) {
        reader.read_line(line);
    }
    return reader.take();
}

std::optional<std::string> parse_netsh(std::string_view report) {
    for (const std::string_view line : text::split(report, '\n')) {
        const auto field = field_of(line);
        // The label must match exactly, so a "BSSID" line is not mistaken for the name.
        if (field && field->label == "ssid" && is_wifi_name(unquoted(field->value))) {
            return std::string(unquoted(field->value));
        }
    }
    return std::nullopt;
}

std::optional<int> parse_mask(std::string_view mask) {
    const std::uint32_t bits = mask_bits(text::trim(mask)).value_or(0);
    const int length = std::countl_one(bits);
    return length > 0 && length == std::popcount(bits) ? std::optional(length) : std::nullopt;
}

}  // namespace quilm::os
