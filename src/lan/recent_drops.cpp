#include "lan/recent_drops.h"

namespace quilm::lan {
namespace {

constexpr std::size_t kMaxDrops = 16;
constexpr std::chrono::seconds kAvoidFor{60};

}  // namespace

void RecentDrops::note(const core::LanPeer& peer, Time now) {
    std::erase_if(drops_, [&](const RecentDrop& drop) { return drop.peer == peer; });
    drops_.push_back({peer, now});
    if (drops_.size() > kMaxDrops) {
        drops_.pop_front();
    }
}

std::vector<core::LanPeer> RecentDrops::to_avoid(Time now) const {
    std::vector<core::LanPeer> peers;
    for (const RecentDrop& drop : drops_) {
        if (now - drop.at < kAvoidFor) {
            peers.push_back(drop.peer);
        }
    }
    return peers;
}

}  // namespace quilm::lan
