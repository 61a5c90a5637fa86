#pragma once

#include <cstdint>

#include "phone/bus.h"
#include "phone/link.h"
#include "phone/paged_list.h"

namespace quilm::phone {

// The call history, and the marks that say which missed calls were seen.
class CallLog {
public:
    CallLog(Bus& bus, Link& link);

private:
    void add(Json call);

    Bus& bus_;
    PagedList list_;
    std::int64_t marks_ = 0;
};

}  // namespace quilm::phone
