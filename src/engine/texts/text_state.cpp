/*
 * Applies reads and deletions to the stored texts, whether they come as commands from the user or
 * as messages from the phone. Each change is framed by two snapshots of the newest unread text per
 * thread, and after_text_state compares them to find the notifications to withdraw. A change made
 * here also queues what the phone is to be told, then saves and lets the courier flush. A change
 * reported by the phone is saved and then acknowledged by its number.
 */
#include "engine/texts/text_state.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "engine/link/link.h"
#include "engine/model/numbers.h"
#include "engine/model/text_identity.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/texts/remote_hides.h"
#include "engine/texts/text_courier.h"
#include "engine/texts/texts_changed.h"
#include "engine/texts/threads.h"
#include "engine/turn.h"

namespace quilm::engine {

TextState::TextState(Turn& turn, Link& link, const PhoneInfo& phone, TextCourier& courier, Stores& stores)
    : turn_(turn), link_(link), phone_(phone), courier_(courier), stores_(stores) {}

void TextState::add_routes(Routes& routes) {
    routes.command("read", [this](const Json& command) { read_thread(json::text(command, "peer")); });
    routes.command("delete_sms", [this](const Json& command) {
        delete_text(json::text(command, "id"), reach_of(command));
    });
    routes.command("delete_thread", [this](const Json& command) {
        delete_thread(json::text(command, "peer"), reach_of(command));
    });
    routes.message("sms_seen",
                   [this](const Json& message) { on_sms_state(message, &TextState::apply_seen); });
    routes.message("sms_hide",
                   [this](const Json& message) { on_sms_state(message, &TextState::apply_hide); });
}

// The narrowest wish wins: with both "here" and "sim" set, the deletion stays on this computer.
// With neither, it goes to all devices.
TextState::Reach TextState::reach_of(const Json& command) {
    if (json::is_true(command, "here")) {
        return Reach::ThisComputer;
    }
    return json::is_true(command, "sim") ? Reach::PhoneStore : Reach::AllDevices;
}

void TextState::read_thread(std::string_view peer) {
    const std::string cc = phone_.own_country_code();
    const std::string key = model::number_key(peer, cc);
    // Counts of zero are not stored, so a missing entry means that there is nothing to read.
    if (!stores_.unread.contains(key)) {
        return;
    }
    const UnreadSnapshot before = unread_keys();
    // Has to come before the erase below, because read_thread_here works out the unread texts from
    // the count.
    if (stores_.sms_state_offered) {
        sms_state::queue_reads(stores_.state_out,
                               sms_state::text_keys(sms_state::read_thread_here(stores_, key, cc)));
    }
    stores_.unread.erase(key);
    after_change_here(before);
}

// A text still going out is left alone, since TextSender holds it in its queue and would send it
// all the same.
void TextState::delete_text(const std::string& id, Reach reach) {
    // The page may still know the text by the id that it had before its row came.
    const auto found = std::ranges::find_if(stores_.texts, [&](const Text& text) {
        return (text.id == id || text.live_id == id) && text.status != TextStatus::Sending;
    });
    if (found == stores_.texts.end()) {
        turn_.note("sms state: the text to delete is not here any more, or is still going out");
        return;
    }
    // This and the arguments below read the text through found, so they must be done before
    // delete_here removes it.
    stores_.hidden.add_text(*found);
    delete_here({&*found}, reach, sms_state::gone_for_texts(*found),
                sms_state::delete_targets_for_text(*found));
}

void TextState::delete_thread(std::string_view peer, Reach reach) {
    const std::string cc = phone_.own_country_code();
    TextRefs thread = threads::with_key(stores_.texts, model::number_key(peer, cc), cc);
    // Texts still going out stay, so the thread may outlive its deletion.
    std::erase_if(thread, [](const Text* text) { return text->status == TextStatus::Sending; });
    if (thread.empty()) {
        return;
    }
    stores_.hidden.hide_thread(thread, peer, cc);
    delete_here(thread, reach, sms_state::delete_targets(thread, turn_.now()),
                sms_state::thread_target(thread, peer));
}

// Shared by both deletions. ThisComputer queues nothing; AllDevices queues hides in state_out if
// the phone offers that; PhoneStore does the same and also puts the targets in del_out, whether or
// not it is offered. The gone and targets lists come ready made, as they can't be drawn from the
// texts once these are removed.
void TextState::delete_here(const TextRefs& texts, Reach reach, std::vector<Gone> gone,
                            std::vector<Target> targets) {
    const UnreadSnapshot before = unread_keys();
    // The ids and keys are copied out first: remove_texts changes the vector that these pointers
    // lead into.
    KeySet ids;
    for (const Text* text : texts) {
        ids.insert(text->id);
    }
    sms_state::note_hidden_remote(stores_.marks, sms_state::text_keys(texts), turn_.now());
    sms_state::remove_texts(stores_, ids, phone_.own_country_code());

    std::size_t dropped = 0;
    if (reach != Reach::ThisComputer && stores_.sms_state_offered) {
        dropped = sms_state::queue_hides(stores_.state_out, std::move(gone), turn_.now());
    }
    if (reach == Reach::PhoneStore && !targets.empty()) {
        stores_.del_out.push(std::move(targets), turn_.now(), turn_.random());
        turn_.note("sms state: {} text(s) deleted here, and asked of the SIM phone", ids.size());
    } else {
        turn_.note("sms state: {} text(s) deleted here{}", ids.size(),
                   stores_.sms_state_offered ? "" : ", on this computer only");
    }
    if (dropped > 0) {
        turn_.note("sms state: {} older deletion(s) waited too long or were too many, not passed on",
                   dropped);
    }
    after_change_here(before);
}

// Frames both kinds of message in the same steps, with apply making the actual change. If the
// phone does not offer text state, the message is neither applied nor acknowledged.
void TextState::on_sms_state(const Json& message, void (TextState::*apply)(const Json&)) {
    if (!stores_.sms_state_offered) {
        return;
    }
    const UnreadSnapshot before = unread_keys();
    (this->*apply)(message);
    after_text_state(before);
    // A message without a positive number is applied but gets no answer.
    if (const std::int64_t sq = json::integer(message, "sq"); sq > 0) {
        // The phone forgets what is acknowledged, so it has to be on disk first.
        turn_.save();
        link_.send({{"t", "sms_st_ok"}, {"sq", sq}});
    }
}

void TextState::apply_seen(const Json& message) {
    const std::vector<std::string> keys = sms_state::message_ids(message);
    // Noted for all the keys, even those that match no stored text, because a text can arrive
    // after the word that it was read. TextInbox looks at the marks then and keeps it without an
    // alert.
    sms_state::note_seen_remote(stores_.marks, keys, turn_.now());
    const std::size_t read =
        sms_state::apply_remote_reads(stores_, {keys.begin(), keys.end()}, phone_.own_country_code());
    turn_.note("sms state: read on another device, {} text(s) read here now", read);
}

void TextState::apply_hide(const Json& message) {
    const std::string cc = phone_.own_country_code();
    const std::vector<Gone> gone = sms_state::parse_hide_message(message);
    sms_state::note_hidden_remote(stores_.marks, sms_state::gone_keys(gone), turn_.now());
    const RemoteHideResult result = sms_state::apply_remote_hides(stores_, gone, cc);
    stores_.hidden.apply_gone(result, gone, cc);
    turn_.note("sms state: deleted on another device, {} text(s) gone here", result.removed.size());
}

UnreadSnapshot TextState::unread_keys() const {
    return newest_unread_per_thread(stores_, phone_.own_country_code());
}

// A notification shows its thread's newest unread text, so it falls when that text is no longer
// the newest unread one. If a thread goes from "a" to "b", or to nothing unread, its key is
// listed; if it stays at "a", the notification stands. The snapshot must date from before the
// change, or no difference would show.
void TextState::after_text_state(const UnreadSnapshot& before) {
    sms_state::refresh_unread(stores_, phone_.own_country_code());
    const UnreadSnapshot after = unread_keys();
    effect::TextsSeen seen;
    for (const auto& [key, id] : before) {
        if (const auto still = after.find(key); still == after.end() || still->second != id) {
            seen.keys.push_back(key);
        }
    }
    if (!seen.keys.empty()) {
        turn_.push_effect(std::move(seen));
    }
    texts_changed(turn_);
}

// The save comes before the flush, so the queued reads and deletions are on disk when the courier
// starts to send.
void TextState::after_change_here(const UnreadSnapshot& before) {
    after_text_state(before);
    turn_.save();
    courier_.flush_text_state();
}

}  // namespace quilm::engine
