#pragma once

#include <functional>
#include <optional>
#include <stop_token>

#include "core/lan_messages.h"
#include "lan/pass.h"

// One pass of the search for a known phone.
namespace quilm::lan::discover {

// Asked just before each dial.
using WorthDialling = std::function<bool(const Place&)>;

// By its last place, the gateways, mDNS and a broadcast, all at once. Each connection goes to `reached` as it
// comes, and the pass goes on: anyone may be at the other end. Gives what it saw when it reached nobody.
std::optional<core::lan_event::NotFound> find(const core::lan_command::Find& phone,
                                              const WorthDialling& worth, const Reached& reached,
                                              const std::stop_token& stop);

// By the invite's addresses, the gateways, then mDNS; the first to answer ends it.
LanFindResult find_for_pairing(const core::lan_command::PairAt& invite, const std::stop_token& stop);

}  // namespace quilm::lan::discover
