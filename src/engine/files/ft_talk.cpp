/*
 * Passes what transfers and browsing say to the phone on to the link, either at once or through
 * one shared queue that waits until the phone offers "ft" and the gate is serving. The queue has
 * no timer: its messages go out only when send_or_queue or send_queued is called while can_send
 * holds.
 */
#include "engine/files/ft_talk.h"

#include <utility>

#include "engine/link/link.h"
#include "engine/phone_info.h"
#include "engine/service_gate.h"

namespace quilm::engine {

FtTalk::FtTalk(Link& link, const PhoneInfo& phone, const ServiceGate& gate)
    : link_(link), phone_(phone), gate_(gate) {}

bool FtTalk::can_send() const {
    return phone_.offers("ft") && gate_.serving();
}

bool FtTalk::phone_out_of_reach(std::string_view wifi_state) const {
    const bool no_wifi =
        wifi_state.empty() ? json::find_text(phone_.device(), "fw") == "none" : wifi_state == "none";
    return no_wifi && !link_.on_lan();
}

void FtTalk::send(const Json& message) {
    link_.send(message);
}

void FtTalk::send_or_queue(Json message) {
    queue_.push_back(std::move(message));
    send_queued();
}

void FtTalk::send_queued() {
    if (!can_send()) {
        return;
    }
    // The queue is emptied before the first send, so a message queued meanwhile lands in a new
    // list and not in the one being walked.
    for (const Json& message : std::exchange(queue_, {})) {
        send(message);
    }
}

void FtTalk::refuse(std::string_view id, std::string_view why) {
    send({{"t", "ft_close"}, {"id", id}, {"ok", false}, {"why", why}});
}

void FtTalk::close_session(std::string_view id, bool ok, std::uint64_t files, std::uint64_t bytes) {
    send_or_queue({{"t", "ft_close"}, {"id", id}, {"ok", ok}, {"n", files}, {"bytes", bytes}});
}

bool FtTalk::count_off_late_answer() {
    // After two questions are given up, two calls return true and the third returns false.
    if (given_up_ == 0) {
        return false;
    }
    --given_up_;
    return true;
}

void FtTalk::reset() {
    queue_.clear();
    given_up_ = 0;
}

}  // namespace quilm::engine
