#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/ipv4.h"
#include "core/advert.h"

namespace quilm::core {

// One phone, at one of its addresses, as an mDNS answer names it.
struct MdnsInstance {
    Ipv4 address;
    std::uint16_t port = 0;
    std::vector<AdvertValue> adverts;
    bool shows_code = false;  // its TXT record says "p=1"

    bool operator==(const MdnsInstance&) const = default;
};

struct DnsName {
    std::string dotted;
    std::size_t end = 0;  // the offset just behind the name
};

namespace lan {

constexpr std::string_view kMdnsService = "_quilm._tcp.local";

Bytes mdns_query(std::string_view service, bool ask_unicast);
std::optional<DnsName> read_dns_name(ByteView message, std::size_t offset);

// The instances of our service that have a private address.
std::vector<MdnsInstance> parse_mdns_answer(ByteView message);
// Those of them that carry an advert value of the paired phone.
std::vector<MdnsInstance> find_in_mdns_answer(ByteView message, const AdvertKey& key);

std::optional<Bytes> hex_decode(std::string_view digits);

}  // namespace lan
}  // namespace quilm::core
