#pragma once

#include "base/time.h"

namespace quilm::engine {

class Link;
class Routes;
class Turn;

// Keeps a secure link alive: pings when the phone has gone quiet, and closes the link when it stays so.
class Keepalive {
public:
    Keepalive(Turn& turn, Link& link);

    void add_routes(Routes& routes);

    // Any message is as good as a pong, and a link comes up with one.
    void on_received() { awaiting_pong_ = false; }

    void tick();

private:
    Turn& turn_;
    Link& link_;
    Millis last_ping_ = 0;
    bool awaiting_pong_ = false;
};

}  // namespace quilm::engine
