/*
 * Sends the phone what is queued about texts read or deleted here, and passes its confirmations
 * back to the queues. Both queues live in Stores: del_out holds the deletions the phone is to
 * carry out, state_out the news of texts read or deleted. Each is sent only while the phone's
 * "device" message offers the matching feature. All sending goes through flush_text_state, which
 * checks the gate and the call first.
 */
#include "engine/texts/text_courier.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/calls/call.h"
#include "engine/link/link.h"
#include "engine/model/stores.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kFlushEvery = kSecond;

// The phone's reasons are single words; whatever else it sends stays out of the log.
std::string loggable_reason(std::string why) {
    constexpr std::size_t kMaxLength = 24;
    // Filtering comes before cutting, so the limit counts only characters that are kept. "No_SIM
    // 2" is logged as "o_".
    std::erase_if(why, [](char c) { return (c < 'a' || c > 'z') && c != '_'; });
    return why.substr(0, kMaxLength);
}

// A count that the phone could not make is none at all.
std::int64_t count(const Json& message, std::string_view key) {
    return std::max<std::int64_t>(json::integer(message, key), 0);
}

}  // namespace

TextCourier::TextCourier(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                         const CallSlot& call, Stores& stores)
    : turn_(turn), link_(link), phone_(phone), gate_(gate), call_(call), stores_(stores) {}

void TextCourier::add_routes(Routes& routes) {
    routes.message("sms_st_ok", [this](const Json& message) { on_sms_st_ok(message); });
    routes.message("sms_del_done", [this](const Json& message) { on_sms_del_done(message); });
}

void TextCourier::flush_when_due() {
    // In either direction, or a clock set back would stall the queues until it had caught up.
    if (apart(last_flush_, turn_.now()) >= kFlushEvery) {
        flush_text_state();
    }
}

void TextCourier::on_serving() {
    // Whatever went out before may have been lost with the link that carried it.
    stores_.state_out.pending.clear();
    stores_.del_out.reset_tries();
    flush_text_state();
}

// Both flags are set before the flush, which reads them. If the phone offers deletions but not the
// text state, nothing is sent here and the deletions wait for another flush.
void TextCourier::on_device() {
    set_deletes_offered(phone_.offers("sdel"));
    set_state_offered(phone_.offers("sh"));
    if (stores_.sms_state_offered) {
        flush_text_state();
    }
}

void TextCourier::flush_text_state() {
    // Noted even when nothing may be sent, so that flush_when_due tries again a second later and
    // not at every call.
    last_flush_ = turn_.now();
    // Returning here leaves both queues as they are, so nothing is lost by waiting for the gate or
    // for a call to end.
    if (!gate_.serving() || call_.live() || turn_.now() < call_.quiet_until()) {
        return;
    }
    if (stores_.sms_del_offered) {
        send_deletions();
    }
    if (stores_.sms_state_offered) {
        send_outbox();
    }
}

void TextCourier::send_deletions() {
    for (const Json& message : stores_.del_out.due_messages(turn_.now())) {
        link_.send(message);
    }
}

void TextCourier::send_outbox() {
    const std::vector<PendingOut> due = stores_.state_out.due_messages(turn_.now(), turn_.random());
    // Without this return the log would gain a line at each flush that has nothing to send.
    if (due.empty()) {
        return;
    }
    turn_.note("sms state: {} message(s) about texts read or deleted here sent to the SIM phone", due.size());
    for (const PendingOut& message : due) {
        link_.send(Outbox::message_json(message));
    }
}

void TextCourier::on_sms_st_ok(const Json& message) {
    // An accepted confirmation flushes at once, so messages that are due need not wait out the
    // second.
    if (stores_.state_out.ack(json::text(message, "op"))) {
        turn_.mark_dirty();
        flush_text_state();
    }
}

void TextCourier::on_sms_del_done(const Json& message) {
    const std::string why = json::text(message, "why");
    const DeleteOutcome outcome = stores_.del_out.on_done(json::text(message, "op"), why, turn_.now());
    // Such a confirmation changes nothing: it is not logged, marks nothing dirty and starts no
    // flush.
    if (outcome == DeleteOutcome::Unknown) {
        return;
    }
    turn_.note("sms del: the SIM phone deleted {}, {} left ({})", count(message, "gone"),
               count(message, "left"), loggable_reason(why));
    // A refusal leaves sms_del_offered as it is; that flag follows the "device" message alone.
    if (outcome == DeleteOutcome::Refused) {
        stores_.sms_del_refused = true;
        turn_.changed("link");
    }
    turn_.mark_dirty();
    flush_text_state();
}

// An unchanged answer returns early, so repeated "device" messages do not fill the log. Unlike the
// text state below, deletions keep their queue when the offer ends.
void TextCourier::set_deletes_offered(bool offered) {
    if (offered == stores_.sms_del_offered) {
        return;
    }
    stores_.sms_del_offered = offered;
    turn_.note("sms del: the SIM phone {}", offered ? "deletes texts too" : "does not delete texts");
    turn_.mark_dirty();
}

void TextCourier::set_state_offered(bool offered) {
    if (offered == stores_.sms_state_offered) {
        return;
    }
    stores_.sms_state_offered = offered;
    if (!offered) {
        // Logged before the queue is cleared, while the deletions can still be counted.
        turn_.note("sms state: off, {} deletion(s) not passed on", stores_.state_out.hides.size());
        stores_.state_out.clear();
        sms_state::clear_remote_marks(stores_.marks);
        stores_.unseen.clear();
    }
    turn_.mark_dirty();
}

}  // namespace quilm::engine
