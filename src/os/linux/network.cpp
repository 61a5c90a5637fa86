/*
 * Collects the private IPv4 addresses of running interfaces, the gateways of default routes and
 * one Wi-Fi name. The parts are gathered independently, so a failure in one leaves the others
 * usable: without an interface list, the gateways are still returned.
 */
#include "os/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <linux/wireless.h>

#include "os/linux/posix.h"
#include "os/network_reports.h"

namespace quilm::os {
namespace {

Ipv4 address_in(const sockaddr& address) {
    sockaddr_in inet{};
    std::memcpy(&inet, &address, sizeof inet);
    return {ntohl(inet.sin_addr.s_addr)};
}

bool is_live_ipv4(const ifaddrs& entry) {
    return entry.ifa_addr != nullptr && entry.ifa_netmask != nullptr &&
           entry.ifa_addr->sa_family == AF_INET && (entry.ifa_flags & IFF_RUNNING) != 0 &&
           (entry.ifa_flags & IFF_LOOPBACK) == 0;
}

std::optional<std::string> wifi_name_of(std::string_view interface) {
    // The extra zero byte ends even a name of full length.
    std::array<char, IW_ESSID_MAX_SIZE + 1> name{};
    iwreq request{};
    interface.copy(request.ifr_name, IFNAMSIZ - 1);
    request.u.essid = {.pointer = name.data(), .length = IW_ESSID_MAX_SIZE};
    // The socket only carries the request to the driver; nothing is sent over it.
    const Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket || ::ioctl(socket.get(), SIOCGIWESSID, &request) < 0 || !is_wifi_name(name.data())) {
        return std::nullopt;
    }
    return name.data();
}

std::vector<Ipv4> default_gateways() {
    std::vector<Ipv4> gateways;
    std::ifstream table("/proc/thread-self/net/route");
    // The heading line yields no flags, so the test below drops it.
    for (std::string line; std::getline(table, line);) {
        std::string interface;
        std::uint32_t destination = 0;
        std::uint32_t next_hop = 0;
        unsigned flags = 0;
        std::istringstream(line) >> interface >> std::hex >> destination >> next_hop >> flags;
        const Ipv4 gateway{ntohl(next_hop)};
        if (destination == 0 && (flags & RTF_GATEWAY) != 0 && gateway.is_private() &&
            std::ranges::count(gateways, gateway) == 0) {
            gateways.push_back(gateway);
        }
    }
    return gateways;
}

}  // namespace

Networks current_networks(const std::stop_token& /*stop*/) {
    Networks networks{.gateways = default_gateways()};
    ifaddrs* first = nullptr;
    if (::getifaddrs(&first) < 0) {
        return networks;
    }
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(first, ::freeifaddrs);
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        if (!is_live_ipv4(*entry)) {
            continue;
        }
        if (const Ipv4 address = address_in(*entry->ifa_addr); address.is_private()) {
            networks.addresses.push_back({address, std::popcount(address_in(*entry->ifa_netmask).bits)});
        }
        // The first name found is kept, even from an interface whose address is not private.
        if (!networks.wifi_name) {
            networks.wifi_name = wifi_name_of(entry->ifa_name);
        }
    }
    return networks;
}

}  // namespace quilm::os
