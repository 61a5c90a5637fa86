#pragma once

#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/lan_messages.h"
#include "lan/lookup.h"
#include "lan/pass.h"

namespace quilm::lan {

// Looks for a phone to ask about a typed code. It remembers whom it could not reach, so that over its
// passes every place gets a turn.
class CodeSearch {
public:
    explicit CodeSearch(core::lan_command::AskCode order) : order_(std::move(order)) {}

    // One pass.
    LanFindResult ask_code(const std::stop_token& stop);

    // The places, in the order in which to dial them.
    std::vector<Place> order_methods(std::vector<MdnsAnswer> answers,
                                     std::span<const std::string> gateways) const;
    void note_unreachable(const core::LanPeer& peer);

private:
    // 0 for a peer that has never failed; the highest for the one that failed last.
    std::size_t failure_rank(const core::LanPeer& peer) const;

    core::lan_command::AskCode order_;
    std::vector<core::LanPeer> tried_;
};

}  // namespace quilm::lan
