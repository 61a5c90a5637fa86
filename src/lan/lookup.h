#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "base/ipv4.h"
#include "core/advert.h"
#include "core/lan_peer.h"
#include "core/mdns.h"
#include "net/socket.h"

// The two ways to ask the network where a phone listens. Whatever fails only makes the answers fewer.
namespace quilm::lan {

inline constexpr std::uint16_t kProbePort = 47822;
inline constexpr net::Endpoint kMdnsGroup{Ipv4::from_octets(224, 0, 0, 251), 5353};

// How many of the answers that prove nothing are worth dialling.
inline constexpr std::size_t kMaxUnprovedAnswers = 16;

struct ProbeReply {
    core::LanPeer peer;
    bool hotspot = false;
};

struct MdnsAnswer {
    core::LanPeer peer;
    bool shows_code = false;
    bool from_itself = false;  // it came from the address that it names, which is harder to forge

    bool operator==(const MdnsAnswer&) const = default;
};

// The answers of one mDNS lookup, in the order first seen. Anyone can send them, so there is room for only
// so many, and those that a host gives about itself crowd out the rest.
class MdnsAnswers {
public:
    // Whether it joined the list, rather than being turned away or merged with one there.
    bool add(const core::MdnsInstance& instance, Ipv4 sender);

    const std::vector<MdnsAnswer>& list() const { return answers_; }

private:
    std::vector<MdnsAnswer> answers_;
};

namespace discover {

// Only the paired phone can answer a probe.
std::optional<ProbeReply> probe_host(Ipv4 host, const core::AdvertKey& key, const std::stop_token& stop);
std::vector<ProbeReply> probe_everyone(std::vector<Ipv4> broadcasts, const core::AdvertKey& key,
                                       const std::stop_token& stop);

// Hands on each answer that carries the paired phone's advert as it comes. Anyone can copy that, so the
// lookup runs its whole time: a stranger's answer that comes first hides none that comes after it.
void mdns_paired(const core::AdvertKey& key, const std::stop_token& stop,
                 const std::function<void(const MdnsAnswer&)>& take);
// Every phone inside these networks; with no networks, every phone.
std::vector<MdnsAnswer> mdns_any(std::span<const std::string> cidrs, const std::stop_token& stop);

}  // namespace discover
}  // namespace quilm::lan
