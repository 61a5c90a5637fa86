/*
 * Answers the phone's pings, and through regular calls of tick() pings a secure link that has gone
 * quiet. Silence ends a LAN link after about 25 + 10 = 35 s, and a Bluetooth link after about 60 +
 * 10 = 70 s.
 */
#include "engine/link/keepalive.h"

#include "base/json.h"
#include "engine/link/link.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

struct Pace {
    Millis quiet;
    Millis between_pings;
};

constexpr Pace kLanPace{25 * kSecond, 25 * kSecond};
constexpr Pace kBlePace{60 * kSecond, 30 * kSecond};
constexpr Millis kPongWait = 10 * kSecond;

}  // namespace

Keepalive::Keepalive(Turn& turn, Link& link) : turn_(turn), link_(link) {}

void Keepalive::add_routes(Routes& routes) {
    routes.message("ping", [this](const Json& ping) {
        link_.send({{"t", "pong"}, {"ts", ping.value("ts", Json(0))}});
    });
}

void Keepalive::tick() {
    if (!link_.secure()) {
        return;
    }
    const Millis now = turn_.now();
    const Millis since_ping = elapsed(last_ping_, now);
    const Pace pace = link_.on_lan() ? kLanPace : kBlePace;
    if (awaiting_pong_) {
        if (since_ping > kPongWait) {
            turn_.note("link: no answer to a ping, closing");
            // The link stays secure until the transport reports its end. Clearing the flag keeps
            // the next ticks from closing it again, and between_pings holds back a new ping, as
            // the last one is just over 10 s old.
            awaiting_pong_ = false;
            link_.close_link();
        }
    } else if (elapsed(link_.last_received(), now) > pace.quiet && since_ping > pace.between_pings) {
        last_ping_ = now;
        awaiting_pong_ = true;
        link_.send({{"t", "ping"}, {"ts", now}});
    }
}

}  // namespace quilm::engine
