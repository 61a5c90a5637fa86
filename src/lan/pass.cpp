/*
 * Holds what one search knows: the state of the network at its start, what has been tried, and the
 * threads that dial. A place is dialled either on the caller's thread or beside other dials, which
 * share a list of peers under a lock.
 */
#include "lan/pass.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/text.h"
#include "core/subnet.h"
#include "os/network.h"
#include "os/thread.h"

namespace quilm::lan {
namespace {

core::NetFacts network_facts(const std::stop_token& stop) {
    const os::Networks networks = os::current_networks(stop);
    core::NetFacts facts;
    for (const auto& [address, prefix_length] : networks.addresses) {
        const auto cidr = core::lan::cidr(address, prefix_length);
        const auto broadcast = core::lan::broadcast_addr(address, prefix_length);
        // Two addresses on one subnet give the same network, which is kept once.
        if (cidr && std::ranges::count(facts.cidrs, *cidr) == 0) {
            facts.cidrs.push_back(*cidr);
        }
        if (broadcast && std::ranges::count(facts.broadcasts, *broadcast) == 0) {
            facts.broadcasts.push_back(*broadcast);
        }
    }
    for (const Ipv4 gateway : networks.gateways) {
        facts.gateways.push_back(gateway.to_string());
    }
    if (networks.wifi_name) {
        facts.ssid = text::lossy(*networks.wifi_name);
    }
    return facts;
}

}  // namespace

// The note reads `this->place` because the parameter has been moved from by then.
Found::Found(net::TcpStream stream, Place place)
    : stream(std::move(stream)),
      place(std::move(place)),
      note(fmt::format("lan: found by {}", this->place.method)) {}

Pass::Pass(std::stop_token stop) : stop_(std::move(stop)), facts_(network_facts(stop_)) {}

Pass::~Pass() {
    // Waits for the threads while the members that they use still exist.
    dials_.clear();
}

std::optional<Found> Pass::dial(const Place& place, std::chrono::milliseconds limit) {
    const auto address = Ipv4::parse(text::trim(place.peer.host));
    // Only a private IPv4 address with a port is dialled; anything else is refused without
    // counting as a failed connect.
    if (!address || !address->is_private() || place.peer.port == 0) {
        return std::nullopt;
    }
    auto stream = net::TcpStream::connect({*address, place.peer.port}, {limit, stop_});
    if (!stream) {
        connect_failed_ = true;
        return std::nullopt;
    }
    return Found(std::move(*stream), place);
}

void Pass::dial_beside(const Place& place, std::chrono::milliseconds limit, const Reached& reached) {
    {
        const std::lock_guard lock(dialled_mutex_);
        // Finished threads stay in `dials_` until the wait, so the limit covers them as well as
        // the dials under way.
        if (dials_.size() >= kMostDialsBeside || std::ranges::count(dialled_, place.peer) > 0) {
            return;
        }
        dialled_.push_back(place.peer);
    }
    auto thread = os::start_thread("quilm-lan-dial", [this, place, limit, reached] {
        if (auto found = dial(place, limit)) {
            reached_ = true;
            reached(std::move(*found));
            return;
        }
        // A failed dial frees its peer for another try by a later lookup; one that connected stays
        // listed.
        const std::lock_guard lock(dialled_mutex_);
        dialled_.erase(std::ranges::find(dialled_, place.peer));
    });
    if (thread) {
        dials_.push_back(std::move(*thread));
    }
}

bool Pass::wait_for_dials() {
    dials_.clear();
    // Read once the dials have finished, when they can no longer change it.
    return reached_;
}

std::string_view reason_word(const core::LanProblem& problem) {
    const auto* networks = std::get_if<core::LanProblem::DifferentNetwork>(&problem.kind);
    const bool named = networks != nullptr && networks->phone_ssid && networks->pc_ssid;
    return named ? "different_network_named" : problem.kind_name();
}

}  // namespace quilm::lan
