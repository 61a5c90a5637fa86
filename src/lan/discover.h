#pragma once

#include <span>
#include <stop_token>

#include "core/lan_messages.h"
#include "lan/pass.h"

// One pass of the search for a known phone: the first method that gets a connection ends it.
namespace quilm::lan::discover {

// By its last place, the gateways, mDNS, then a broadcast. The places to `avoid` are dialled only when they
// answer the probe.
LanFindResult find(const core::lan_command::Find& phone, std::span<const core::LanPeer> avoid,
                   const std::stop_token& stop);

// By the invite's addresses, the gateways, then mDNS.
LanFindResult find_for_pairing(const core::lan_command::PairAt& invite, const std::stop_token& stop);

}  // namespace quilm::lan::discover
