#pragma once

#include "engine/link/link.h"

namespace quilm::engine {

// The moments of the link that the rest of the engine has to hear of.
class LinkEvents {
public:
    // The link is secure and the phone knows what this computer can do, not yet who it is.
    virtual void on_ready_sent() = 0;

    // This computer has just introduced itself.
    virtual void on_link_secure() = 0;

    // A transport also reports the end of a link that never came up here, or that was given up before.
    virtual void on_link_closed(Transport transport) = 0;

    // A phone other than the stored one is paired, and the saved data of the old one is gone.
    virtual void on_other_phone() = 0;

    // The saved state is already empty; `on_link_closed` follows.
    virtual void on_forgotten() = 0;

protected:
    ~LinkEvents() = default;
};

}  // namespace quilm::engine
