/*
 * Turns each text that the phone reports into a stored Text, or drops it as a repeat or as one
 * deleted a moment ago. A received text is acknowledged, compared with the stored texts and the
 * marks, announced unless it was read elsewhere, and stored last. A text sent from the phone is
 * stored with neither acknowledgement nor alert, and a delivery report only updates a text that is
 * already there. The unread counts and keys written here are later resolved back to texts by the
 * sms_state functions.
 */
#include "engine/texts/text_inbox.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "engine/link/link.h"
#include "engine/model/numbers.h"
#include "engine/model/stores.h"
#include "engine/model/text_identity.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/texts/texts_changed.h"
#include "engine/texts/unread.h"
#include "engine/turn.h"

namespace quilm::engine {

TextInbox::TextInbox(Turn& turn, Link& link, const PhoneInfo& phone, Stores& stores)
    : turn_(turn), link_(link), phone_(phone), stores_(stores) {}

void TextInbox::add_routes(Routes& routes) {
    routes.message("sms", [this](const Json& message) { on_sms(message); });
    routes.message("sms_out", [this](const Json& message) { on_sms_out(message); });
    routes.message("sms_dlv", [this](const Json& message) { on_sms_dlv(message); });
}

void TextInbox::on_sms(const Json& message) {
    Text text = read_received(message);
    // Without an id there is nothing to acknowledge and no way to tell a repeat.
    if (text.id.empty()) {
        return;
    }
    // Whatever becomes of the text here, the phone must stop sending it.
    link_.send({{"t", "ack"}, {"id", text.id}});
    if (!make_room_for(text)) {
        return;
    }
    if (sms_state::deleted_lately(stores_.marks.gone_marks, text, turn_.now())) {
        turn_.note("sms state: a text deleted a moment ago came again, not shown");
        return;
    }
    // Either sign is enough: the flag in the message, or a mark left by word from another device
    // that came ahead of the text.
    const bool read_elsewhere =
        json::is_one(message, "rd") || sms_state::deleted_lately(stores_.marks.read_marks, text, turn_.now());
    if (stores_.sms_state_offered && read_elsewhere) {
        turn_.note("sms state: a text read on another device kept without an alert");
    } else {
        // Has to run before the push_back below, which moves the text away.
        announce(text);
    }
    stores_.texts.push_back(std::move(text));
    texts_changed(turn_);
}

void TextInbox::on_sms_out(const Json& message) {
    Text text = read_text(message, json::text(message, "to"));
    // read_text sets no bridge_id, so here any stored text with the same id counts as a repeat.
    if (text.id.empty() || text.peer.empty() || !make_room_for(text)) {
        return;
    }
    text.status = TextStatus::Sent;
    stores_.texts.push_back(std::move(text));
    texts_changed(turn_);
}

// A report finds its text by id, or by row if it carries one, and is dropped when neither matches.
// Only the open thread is redrawn, as the list of threads does not change.
void TextInbox::on_sms_dlv(const Json& message) {
    const auto id = json::find_text(message, "id");
    const auto row = json::find_text(message, "row");
    const auto reported = std::ranges::find_if(
        stores_.texts, [&](const Text& text) { return text.id == id || (row && text.bridge_id == *row); });
    if (reported != stores_.texts.end()) {
        reported->delivered = json::is_true(message, "ok");
        turn_.mark_dirty();
        turn_.changed("thread");
    }
}

Text TextInbox::read_text(const Json& message, std::string peer) const {
    // Looked up before peer is moved into the result.
    auto name = stores_.name_for_number(peer, phone_.own_country_code());
    return {
        .id = json::text(message, "id"),
        .peer = std::move(peer),
        .name = std::move(name),
        .body = json::text(message, "body"),
        .date = json::integer(message, "ts", turn_.now()),
        .sim = json::find_int(message, "sim"),
    };
}

Text TextInbox::read_received(const Json& message) const {
    Text text = read_text(message, json::text(message, "from"));
    text.incoming = true;
    // A name sent by the phone replaces the one that read_text looked up.
    if (const auto name = json::find_text(message, "name")) {
        text.name = text::without_hidden(*name);
    }
    if (const auto row = json::find_text(message, "row"); row && !row->empty() && stores_.sms_state_offered) {
        text.bridge_id = *row;
    }
    return text;
}

// A match by id or row is a repeat if the new text has no row, has no date above 0, or lies within
// kSameRowWindow of the stored one. A match further apart means that the id or row has passed to
// another text, so the stored one goes. Removal waits until the loop ends: a later match may still
// return false, and removing changes the vector being walked.
bool TextInbox::make_room_for(const Text& text) {
    KeySet replaced;
    for (const Text& stored : stores_.texts) {
        if (stored.id != text.id && !(text.bridge_id && stored.bridge_id == text.bridge_id)) {
            continue;
        }
        if (!text.bridge_id || text.date < 1 || apart(stored.date, text.date) < model::kSameRowWindow) {
            return false;
        }
        replaced.insert(stored.id);
    }
    if (!replaced.empty()) {
        sms_state::remove_texts(stores_, replaced, phone_.own_country_code());
        texts_changed(turn_);
    }
    return true;
}

void TextInbox::announce(const Text& text) {
    const std::string key = model::number_key(text.peer, phone_.own_country_code());
    // A thread without an entry starts at 0, so its first unread text makes the count 1.
    std::uint32_t& unread = stores_.unread[key];
    unread = sat::add(unread, 1);
    // The keys tie the count to this very text, even if it is not the newest of its thread.
    if (stores_.sms_state_offered) {
        const auto keys = sms_state::text_keys(text);
        stores_.unseen.insert(keys.begin(), keys.end());
    }
    turn_.push_effect(effect::Notify{.kind = "sms",
                                     .title = text.name.value_or(text.peer),
                                     .body = text.body,
                                     .peer = text.peer,
                                     .key = key});
}

}  // namespace quilm::engine
