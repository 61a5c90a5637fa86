#pragma once

#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::engine {

class CallSlot;
class Link;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;
struct Stores;

// Carries the outbox and the deletion queue to the phone, as far as it takes them, and takes in its answers.
class TextCourier {
public:
    TextCourier(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate, const CallSlot& call,
                Stores& stores);

    void add_routes(Routes& routes);
    void flush_when_due();
    void on_serving();
    void on_device();

    // Sends what is due, unless a call needs the link.
    void flush_text_state();

private:
    void send_deletions();
    void send_outbox();
    void on_sms_st_ok(const Json& message);
    void on_sms_del_done(const Json& message);
    void set_deletes_offered(bool offered);
    void set_state_offered(bool offered);

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    const CallSlot& call_;
    Stores& stores_;
    Millis last_flush_ = 0;
};

}  // namespace quilm::engine
