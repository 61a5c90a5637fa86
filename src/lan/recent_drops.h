#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include "core/lan_peer.h"

namespace quilm::lan {

// Places that were dialled on a guess, or on an advert that anyone can copy, and never became secure: most
// likely somebody else lives there now. A search leaves them out for a while, or it would never get as far
// as its other methods.
class RecentDrops {
public:
    using Time = std::chrono::steady_clock::time_point;

    void note(const core::LanPeer& peer, Time now);
    std::vector<core::LanPeer> to_avoid(Time now) const;

private:
    struct RecentDrop {
        core::LanPeer peer;
        Time at;
    };

    std::deque<RecentDrop> drops_;  // oldest first
};

}  // namespace quilm::lan
