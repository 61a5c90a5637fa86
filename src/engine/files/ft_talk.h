#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace quilm::engine {

class Link;
class PhoneInfo;
class ServiceGate;

// What transfers and browsing share of the talk with the phone: whether it takes files just now, the
// numbering of their questions, and the messages that must reach it later if not now.
class FtTalk {
public:
    FtTalk(Link& link, const PhoneInfo& phone, const ServiceGate& gate);

    bool can_send() const;

    // Whether only a hotspot could join the two, given the phone's latest word on its Wi-Fi, if any.
    bool phone_out_of_reach(std::string_view wifi_state) const;

    void send(const Json& message);
    void send_or_queue(Json message);
    void send_queued();

    // Tells the phone that an offer or a session will not be used.
    void refuse(std::string_view id, std::string_view why);

    // Tells the phone how a session went.
    void close_session(std::string_view id, bool ok, std::uint64_t files, std::uint64_t bytes);

    // Never the same twice in a run, not even across a reset.
    std::uint32_t next_request() { return ++last_request_; }

    // An older phone does not repeat a question's number, so its late answers can only be counted off.
    void give_up_question() { ++given_up_; }
    bool count_off_late_answer();

    void reset();

private:
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    std::vector<Json> queue_;
    std::uint32_t last_request_ = 0;
    std::uint32_t given_up_ = 0;
};

}  // namespace quilm::engine
