#pragma once

#include <chrono>
#include <deque>

#include "core/lan_peer.h"

namespace quilm::lan {

// Places that were dialled on a guess and never became secure: most likely somebody else lives there now.
// They are left out for a while, and forgotten after it.
class RecentDrops {
public:
    using Time = std::chrono::steady_clock::time_point;

    void note(const core::LanPeer& peer, Time now);
    bool avoids(const core::LanPeer& peer, Time now) const;

private:
    struct RecentDrop {
        core::LanPeer peer;
        Time at;
    };

    std::deque<RecentDrop> drops_;  // oldest first
};

}  // namespace quilm::lan
