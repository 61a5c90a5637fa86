/*
 * Keeps a queue of texts on their way to the phone beside the stored texts that the user sees,
 * joined by a common id. A new text enters both and is sent at once if the gate is serving;
 * otherwise it waits for a later send_waiting_texts. Sending does not take it off the queue: only
 * a status from the phone, a timeout or reset does. Status and timeout both end in
 * set_text_status, which keeps the two sides in step.
 */
#include "engine/texts/text_sender.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "engine/link/link.h"
#include "engine/model/numbers.h"
#include "engine/model/op_id.h"
#include "engine/model/stores.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/texts/texts_changed.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

// With a phone that offers "sd", a text first sent at 0 s and not answered is due again at 20 s,
// then at 40 s, until kSendTimeout ends it.
constexpr Millis kResendAfter = 20 * kSecond;
constexpr Millis kSendTimeout = 2 * kMinute;

}  // namespace

TextSender::TextSender(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                       Stores& stores)
    : turn_(turn), link_(link), phone_(phone), gate_(gate), stores_(stores) {
    // As Failed, such a text can be retried, and deleted too, which TextState refuses for one that
    // is still Sending.
    for (Text& text : stores_.texts) {
        if (text.status == TextStatus::Sending) {
            text.status = TextStatus::Failed;
            text.error = kInterrupted;
        }
    }
}

void TextSender::add_routes(Routes& routes) {
    routes.command("send_sms", [this](const Json& command) {
        new_text(json::text(command, "to"), json::text(command, "body"), json::find_int(command, "sim"));
    });
    routes.command("retry_sms", [this](const Json& command) { retry(json::text(command, "id")); });
    routes.message("sms_status", [this](const Json& message) { on_sms_status(message); });
}

// The time runs from when the text was written, not from its first sending, so it also runs out
// while the gate is not serving. At exactly 120 s a text is still kept.
void TextSender::time_out_texts() {
    std::vector<std::string> timed_out;
    for (const SendItem& item : queue_) {
        if (elapsed(item.created, turn_.now()) > kSendTimeout) {
            timed_out.push_back(item.id);
        }
    }
    // The ids are copied first because set_text_status erases from queue_, which would upset a
    // loop over it.
    for (const std::string& id : timed_out) {
        set_text_status(id, TextStatus::Failed, "timeout");
    }
}

void TextSender::send_waiting_texts() {
    if (!gate_.serving()) {
        return;
    }
    for (SendItem& item : queue_) {
        if (!is_due(item)) {
            continue;
        }
        Json message{{"t", "send_sms"}, {"id", item.id}, {"to", item.to}, {"body", item.body}, {"dr", 1}};
        if (item.sim) {
            message["sim"] = *item.sim;
        }
        link_.send(message);
        // Holds the item back until kResendAfter has passed; without it, each call would send the
        // text again.
        item.last_sent = turn_.now();
    }
}

bool TextSender::is_due(const SendItem& item) const {
    // Only a phone that recognises a repeat is sent one: any other would send the text twice.
    return !item.last_sent || (phone_.offers("sd") && elapsed(*item.last_sent, turn_.now()) >= kResendAfter);
}

void TextSender::new_text(std::string_view to, const std::string& body, std::optional<std::int64_t> sim) {
    const std::string number = model::dial_string(to);
    if (number.empty() || text::trim(body).empty()) {
        return;
    }
    const std::string id = new_op_id("s-", turn_.random());
    stores_.texts.push_back({
        .id = id,
        .peer = number,
        .name = stores_.name_for_number(number, phone_.own_country_code()),
        .body = body,
        .date = turn_.now(),
        .status = TextStatus::Sending,
        .sim = sim,
    });
    // The text must be queued before the call below, which sends it along with whatever else is
    // due.
    queue_.push_back({.id = id, .to = number, .body = body, .sim = sim, .created = turn_.now()});
    send_waiting_texts();
    texts_changed(turn_);
}

// The retried text is a new one, with a new id and date at the end of the stored texts. A late
// status for the old id therefore finds nothing to change.
void TextSender::retry(const std::string& id) {
    const auto found = std::ranges::find_if(
        stores_.texts, [&](const Text& text) { return text.id == id && text.status == TextStatus::Failed; });
    if (found == stores_.texts.end()) {
        return;
    }
    // A copy, because the erase below invalidates found.
    const Text failed = *found;
    std::erase_if(stores_.texts, [&](const Text& text) { return text.id == id; });
    new_text(failed.peer, failed.body, failed.sim);
}

void TextSender::on_sms_status(const Json& message) {
    if (json::is_true(message, "ok")) {
        set_text_status(json::text(message, "id"), TextStatus::Sent, std::nullopt);
    } else {
        set_text_status(json::text(message, "id"), TextStatus::Failed, json::text(message, "err", "failed"));
    }
}

// A text may be stored but no longer queued: a status that comes after the timeout still turns
// Failed into Sent. An id that is known to neither side changes nothing.
void TextSender::set_text_status(std::string_view id, TextStatus status, std::optional<std::string> error) {
    std::erase_if(queue_, [&](const SendItem& item) { return item.id == id; });
    const auto text = std::ranges::find(stores_.texts, id, &Text::id);
    if (text != stores_.texts.end()) {
        text->status = status;
        text->error = std::move(error);
        texts_changed(turn_);
    }
}

}  // namespace quilm::engine
