/*
 * Keeps a short list of places to leave out of dialling: noting one again restarts its sixty
 * seconds, and the same sweep clears entries whose time is up.
 */
#include "lan/recent_drops.h"

#include <algorithm>

namespace quilm::lan {
namespace {

constexpr std::size_t kMaxDrops = 16;
constexpr std::chrono::seconds kAvoidFor{60};

}  // namespace

void RecentDrops::note(const core::LanPeer& peer, Time now) {
    std::erase_if(drops_,
                  [&](const RecentDrop& drop) { return drop.peer == peer || now - drop.at >= kAvoidFor; });
    drops_.push_back({peer, now});
    // Each call adds one entry, so taking one away restores the bound.
    if (drops_.size() > kMaxDrops) {
        drops_.pop_front();
    }
}

bool RecentDrops::avoids(const core::LanPeer& peer, Time now) const {
    return std::ranges::any_of(
        drops_, [&](const RecentDrop& drop) { return drop.peer == peer && now - drop.at < kAvoidFor; });
}

}  // namespace quilm::lan
