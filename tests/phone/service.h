#pragma once

#include <optional>

#include "phone/bus.h"
#include "phone/link.h"
#include "phone/place.h"

namespace quilm::phone {

// Introduces the phone on a secure link, says whether it serves the computer, and answers pings.
class Service {
public:
    Service(Bus& bus, Link& link, const Place& place);

private:
    void introduce();
    void send_service();

    Bus& bus_;
    Link& link_;
    const Place& place_;
    std::optional<bool> serves_ = true;  // nothing: it does not say
};

}  // namespace quilm::phone
