#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/json_fwd.h"

namespace quilm::engine {

class CallSlot;
class Link;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;
struct Stores;

// Counts the missed calls that the user has not seen yet, in step with the phone and its other devices.
class MissedCalls {
public:
    MissedCalls(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate, const CallSlot& call,
                Stores& stores);

    void add_routes(Routes& routes);
    void on_device();

    // A call that rang here and was not answered.
    void note_missed(std::string_view id, std::string_view number);
    void take_call_log(std::string_view v, std::span<const Json> rows);

    // Sends the mark that the phone has not confirmed yet, unless a call needs the link.
    void send_calls_seen();

private:
    void seen_here();
    void on_calls_seen(const Json& message);
    void set_marks_offered(bool offered);
    void set_badge_off(bool off);
    bool phone_takes_marks() const;

    std::size_t badge_count() const;
    void badge_changed(std::string_view cause);
    void badge_cleared(std::string_view cause);

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    const CallSlot& call_;
    Stores& stores_;
    bool marks_offered_ = false;  // by the last "device" message of this run
};

}  // namespace quilm::engine
