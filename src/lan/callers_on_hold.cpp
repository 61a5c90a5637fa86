#include "lan/callers_on_hold.h"

#include <algorithm>

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;

constexpr auto kFirstHold = 1s;
constexpr auto kLongestHold = 60s;
constexpr int kMostDoublings = 6;  // beyond the longest hold
// A caller that has kept away this long after its hold starts afresh.
constexpr auto kRememberedFor = 60s;
constexpr std::size_t kMaxCallers = 64;

}  // namespace

void CallersOnHold::note_failure(Ipv4 caller, Time now) {
    std::erase_if(callers_, [&](const Caller& held) { return held.until + kRememberedFor <= now; });
    const auto found = std::ranges::find(callers_, caller, &Caller::address);
    int failures = 1;
    if (found != callers_.end()) {
        failures = found->failures + 1;
        callers_.erase(found);
    }
    const auto hold = std::min(kFirstHold * (1 << std::min(failures - 1, kMostDoublings)), kLongestHold);
    callers_.push_back({caller, failures, now + hold});
    if (callers_.size() > kMaxCallers) {
        callers_.pop_front();
    }
}

bool CallersOnHold::holds(Ipv4 caller, Time now) const {
    const auto found = std::ranges::find(callers_, caller, &Caller::address);
    return found != callers_.end() && now < found->until;
}

}  // namespace quilm::lan
