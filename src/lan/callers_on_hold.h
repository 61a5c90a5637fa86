#pragma once

#include <chrono>
#include <deque>

#include "base/ipv4.h"

namespace quilm::lan {

// Addresses whose calls ended before the link was secure. Anyone on the network can call, and the one
// connection is taken by whoever calls first: so each such end turns the calls from there away for twice as
// long as the last, and a stranger that calls again the moment it is hung up leaves room for the phone.
class CallersOnHold {
public:
    using Time = std::chrono::steady_clock::time_point;

    void note_failure(Ipv4 caller, Time now);
    bool holds(Ipv4 caller, Time now) const;

private:
    struct Caller {
        Ipv4 address;
        int failures = 0;
        Time until;
    };

    std::deque<Caller> callers_;  // the latest failure last
};

}  // namespace quilm::lan
