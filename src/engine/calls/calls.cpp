/*
 * Takes one call at a time from ring or dial to its end, driven by the user's commands, the
 * phone's messages, voice datagrams, link events and ticks. The routes lead to handlers that
 * change the Call in slot_ and mark a topic with turn_.changed. Ticks settle what no message
 * settles: waits that run out, and an ended call that has been shown long enough. signals_ talks
 * to the phone about the call, open_call_ keeps its saved copy and link_wait_ covers a lost link.
 * The endings here all go through end_call, so that voice, Wi-Fi path, wait and saved copy are
 * dealt with together.
 */
#include "engine/calls/calls.h"

#include <string>
#include <utility>

#include "base/text.h"
#include "core/random.h"
#include "engine/calls/call_view.h"
#include "engine/calls/call_voice.h"
#include "engine/calls/wifi_path_state.h"
#include "engine/lists/missed_calls.h"
#include "engine/model/numbers.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kEndedStaysShown = 2500;
constexpr Millis kFarAnswerWait = 10 * kSecond;
constexpr Millis kFirstVoiceWait = 5 * kSecond;

// Both serve as a fallback for the call's `why`, and end_call also decides by them: only the first
// can make a missed call, and only the second leaves the saved call in place.
constexpr std::string_view kEndedByPhone = "end";
constexpr std::string_view kLinkLost = "link_lost";

// Random, in the shape of a UUID.
std::string new_call_id(core::Random& random) {
    std::string id;
    // The 16 bytes come out as hex groups of 8, 4, 4, 4 and 12 digits, with a dash before each
    // group but the first.
    for (const std::size_t group_bytes : {4, 2, 2, 2, 6}) {
        id += (id.empty() ? "" : "-") + to_hex(random.bytes(group_bytes));
    }
    return id;
}

// The length is tested as well because a run such as "12" is also found in the list of keys.
bool is_keypad_digit(std::string_view text) {
    return text.size() == 1 && text::contains("0123456789*#", text);
}

// Phones name it as a word, and some as a number or more.
std::string what_was_refused(const Json& message) {
    if (!message.contains("what")) {
        return {};
    }
    const Json& what = json::member(message, "what");
    // A string is returned bare; anything else as its JSON text, so that a list [1,2] still reads
    // well in the note.
    return what.is_string() ? what.get<std::string>() : json::dump(what);
}

// True for an incoming call answered neither here nor on another device. An absent `why` differs
// from both words and so counts as not taken. A resumed incoming call has answer_sent_at filled in
// by rebuild, so it is never taken for a missed one.
bool nobody_took(const Call& call) {
    return !call.outgoing && !call.answer_sent_at && call.why != "answered_elsewhere" &&
           call.why != "declined_elsewhere";
}

// The result owns its text, so it can stay in a Call after the message is gone.
std::optional<std::string> optional_text(const Json& message, std::string_view key) {
    return std::optional<std::string>(json::find_text(message, key));
}

}  // namespace

// The references must outlive this object. open_call_ is bound to saved.open_call itself, so what
// it changes is the saved state and not a copy.
Calls::Calls(Turn& turn, Link& link, Saved& saved, const PhoneInfo& phone, const ServiceGate& gate,
             CallSlot& slot, CallVoice& voice, WifiPathState& wifi, MissedCalls& missed)
    : turn_(turn),
      link_(link),
      saved_(saved),
      phone_(phone),
      gate_(gate),
      slot_(slot),
      voice_(voice),
      wifi_(wifi),
      missed_(missed),
      signals_(turn, link, phone),
      open_call_(turn, saved.open_call),
      link_wait_(turn) {}

// The handlers hold `this`, so the object must stay where it is for as long as the routes are
// used.
void Calls::add_routes(Routes& routes) {
    add_commands(routes);
    add_messages(routes);
    routes.view("call", [this](std::string_view) {
        // Null only when the slot is empty: an ended call is still shown until follow_call drops
        // it. The view also depends on link_wait_, which is why LinkWait marks "call" when its
        // stage changes.
        return slot_.call() ? call_view(*slot_.call(), link_wait_.away()) : Json();
    });
    routes.link_keys([this](Json& view) { view["call_on"] = call_on_; });
}

void Calls::add_commands(Routes& routes) {
    routes.command("answer", [this](const Json&) { answer(); });
    routes.command("hangup", [this](const Json&) { hangup(); });
    routes.command("dial", [this](const Json& command) { dial(command); });
    routes.command("dtmf", [this](const Json& command) { send_tone(json::text(command, "d")); });
    routes.command("mute", [this](const Json& command) { mute(json::is_true(command, "on")); });
    routes.command("heard", [this](const Json& command) { report_heard(json::is_true(command, "ok")); });
    routes.command("call_sim", [this](const Json& command) { choose_sim(command); });
}

// Only a ringing call can be answered, so a second command does nothing. The call then stays
// Connecting until voice arrives in on_voice or the wait in stop_waiting_for_answer runs out. The
// phone's "answered" does not move it on, because answered_at is already set.
void Calls::answer() {
    Call* call = slot_.live_call();
    if (call == nullptr || call->state != CallPhase::Ringing) {
        return;
    }
    call->state = CallPhase::Connecting;
    call->answered_at = turn_.now();
    signals_.answer(*call);
    voice_.start_voice(call->muted);
    // Comes after answered_at is set, so that the saved copy has the time too.
    open_call_.keep_open_call(*call);
    turn_.changed("call");
}

// Only a ringing call ends here at once. One under way stays live until the phone's "end" arrives
// or the link is given up, and follow_call keeps calling signals_.repeat for it meanwhile.
void Calls::hangup() {
    Call* call = slot_.live_call();
    if (call == nullptr) {
        return;
    }
    // Marks the saved copy, if it is this call's, so that resume_open_call hangs up again instead
    // of taking the call up after a lost link.
    open_call_.on_hung_up(*call);
    signals_.hang_up(*call);
    if (call->state == CallPhase::Ringing) {
        signals_.on_declined(*call);
        end_call("declined");
    }
}

void Calls::dial(const Json& command) {
    const std::string number = model::dial_string(json::text(command, "to"));
    if (!gate_.serving() || slot_.live() || number.empty()) {
        return;
    }
    // The id is made on this side; call_for_message later matches the phone's messages against it.
    const Call& call = slot_.begin({.id = new_call_id(turn_.random()),
                                    .number = number,
                                    .name = contact_name(number),
                                    .outgoing = true,
                                    .state = CallPhase::Dialing,
                                    .started = turn_.now()});
    Json message{{"t", "dial"}, {"id", call.id}, {"to", number}, {"rk", 1}};
    const auto asked_sim = json::find_int(command, "sim");
    // The command's own choice goes before the stored one, and without either the message has no
    // "sim". The optional is tested, not its number, so an asked sim of 0 is still a choice.
    if (const auto sim = asked_sim ? asked_sim : phone_.call_sim_choice()) {
        message["sim"] = *sim;
    }
    link_.send(message);
    voice_.start_voice(call.muted);
    open_call_.keep_open_call(call);
    turn_.changed("call");
}

void Calls::send_tone(std::string_view digit) {
    if (slot_.live() && is_keypad_digit(digit)) {
        link_.send({{"t", "dtmf"}, {"id", slot_.call()->id}, {"d", digit}});
    }
}

void Calls::mute(bool on) {
    if (Call* call = slot_.any_call()) {
        // Kept in the Call as well as in the voice, because start_voice takes its first setting
        // from here.
        call->muted = on;
        voice_.set_mute(on);
        turn_.changed("call");
    }
}

void Calls::report_heard(bool ok) {
    // Uses the id that end_call kept, so the user's reply can still be sent after the ended call
    // has left the slot.
    if (last_call_id_) {
        link_.send({{"t", "heard"}, {"id", *last_call_id_}, {"ok", ok}});
    }
    if (Call* call = slot_.any_call()) {
        // Until this is cleared, follow_call does not drop the ended call.
        call->ask = false;
    }
}

void Calls::choose_sim(const Json& command) {
    if (const auto slot = json::find_int(command, "slot"); slot && slot != saved_.call_sim) {
        saved_.call_sim = slot;
        turn_.mark_dirty();
        turn_.changed("link");
    }
}

void Calls::add_messages(Routes& routes) {
    // Wraps an update so that it runs only for a message with the live call's id, and marks the
    // view afterwards. `update` is captured by value because the route runs after this function
    // has returned.
    const auto progress = [&](std::string_view kind, auto update) {
        routes.message(kind, [this, update](const Json& message) {
            if (Call* call = call_for_message(message)) {
                update(*call, message);
                turn_.changed("call");
            }
        });
    };
    progress("answered", [this](Call& call, const Json&) { on_answered(call); });
    // Starts the ten-second wait after which an outgoing call may be taken as answered.
    progress("connected", [this](Call& call, const Json&) { call.connected_at = turn_.now(); });
    progress("answer_unknown", [](Call& call, const Json&) { call.answer_unknown = true; });
    progress("call_state", [](Call& call, const Json& message) {
        call.far_ringing = json::text(message, "s") == "ringing";
    });
    progress("call_failed", [this](Call& call, const Json& message) {
        call.err = json::text(message, "err");
        end_call("failed");
    });

    // These do not go through `progress`, since they also matter without a matching live call: a
    // ring starts one, and "end" and "audio_unavailable" may concern the saved call.
    routes.message("ring", [this](const Json& message) { on_ring(message); });
    routes.message("audio_unavailable", [this](const Json& message) { on_audio_unavailable(message); });
    routes.message("end", [this](const Json& message) { on_end(message); });
    routes.message("call_on", [this](const Json& message) { on_call_on(message); });
    routes.message("busy_elsewhere", [this](const Json& message) {
        turn_.note("call: {} refused (another device holds the call)", what_was_refused(message));
        turn_.changed("call");
    });
}

Call* Calls::call_for_message(const Json& message) {
    Call* call = slot_.live_call();
    // A message without an id matches no call, as an empty optional is unequal to any string.
    return call != nullptr && json::find_text(message, "id") == call->id ? call : nullptr;
}

void Calls::before_phone_message(std::string_view kind, const Json& message) {
    // After a link comes back, a ring with another id means that the old call is gone. It has to
    // end before routing, or on_ring would find it live and drop the new ring.
    if (slot_.live() && link_wait_.on_phone_message(kind, message, slot_.call()->id)) {
        end_call(kLinkLost);
    }
}

void Calls::on_ring(const Json& message) {
    const std::string id = json::text(message, "id");
    // A ring for the live call is a repeat and starts nothing new. A ring for another call is
    // ignored while this one lives.
    if (Call* live = slot_.live_call()) {
        if (live->id == id) {
            signals_.on_ring_again(*live);
        }
        return;
    }
    if (signals_.refuse_ring(id)) {
        return;
    }
    // A new ring takes the place of a saved call, which must not be resumed later.
    open_call_.forget_open_call();
    const std::string number = json::text(message, "num");
    const auto given_name = optional_text(message, "name");
    const Call& call = slot_.begin({.id = id,
                                    .number = number,
                                    .name = given_name ? given_name : contact_name(number),
                                    .started = turn_.now()});
    if (link_.on_lan() && !id.empty()) {
        link_.send({{"t", "rang"}, {"id", id}, {"ok", true}});
    }
    notify("call", call);
    turn_.changed("call");
}

void Calls::on_answered(Call& call) {
    // Here answered_at is empty for an outgoing call not yet taken as answered. If it is set,
    // whether by answer() or by a guess, the time and state stay, and only the saved copy is
    // brought up to date.
    if (!call.answered_at) {
        take_as_answered(call);
    }
    open_call_.on_answered(call);
}

void Calls::on_audio_unavailable(const Json& message) {
    // Resuming comes first, so that call_for_message below finds the call live and the error is
    // stored in it.
    if (const auto id = json::find_text(message, "id"); id && open_call_.holds(*id)) {
        resume_open_call();
    }
    if (Call* call = call_for_message(message)) {
        call->no_audio = json::text(message, "err");
        turn_.changed("call");
    }
}

void Calls::on_end(const Json& message) {
    const auto id = json::find_text(message, "id");
    if (!id) {
        return;
    }
    // Told of every end that has an id, even when no call is live here.
    signals_.on_phone_ended(*id);
    if (open_call_.holds(*id)) {
        open_call_.forget_open_call();
    }
    if (Call* call = call_for_message(message)) {
        // Both are set before end_call, which reads `why` to tell a missed call and lets it stand
        // before its own reason.
        call->why = optional_text(message, "why");
        call->ask = json::is_one(message, "ask");
        end_call(kEndedByPhone);
    }
}

void Calls::on_call_on(const Json& message) {
    call_on_ = json::is_one(message, "on") ? message : Json();
    turn_.changed("call");
    turn_.changed("link");
}

bool Calls::on_voice(ByteView sealed) {
    const CallVoice::Received received = voice_.play(sealed);
    // False is only for a datagram that did not open. One that opens returns true even if it holds
    // nothing to play or no call is live.
    if (received == CallVoice::Received::Unopened) {
        return false;
    }
    Call* call = slot_.live_call();
    if (received == CallVoice::Received::Nothing || call == nullptr) {
        return true;
    }
    call->answer_taken = true;
    // An incoming call becomes active with any voice, silent or not. An outgoing one needs the
    // first real sound, and only where the phone cannot report the answer.
    if (!call->outgoing && call->state == CallPhase::Connecting) {
        call->state = CallPhase::Active;
        turn_.changed("call");
    } else if (received == CallVoice::Received::FirstSound && must_guess_answer(*call)) {
        take_as_answered(*call);
    }
    return true;
}

bool Calls::resume_open_call() {
    if (!link_.secure() || slot_.live() || !open_call_.get()) {
        return false;
    }
    // The phone has shown that it has the call, so the countdown to forgetting it stops, also when
    // the call is only to be hung up again.
    open_call_.stop_check();
    if (open_call_.get()->bye) {
        turn_.note("call: the phone still has the call the user ended: hanging up again");
        signals_.send_hangup(open_call_.get()->id);
        return false;
    }
    turn_.note("call: the phone still has our call, it goes on here");
    Call& call = slot_.begin(open_call_.rebuild());
    // rebuild() leaves the name out, so it is looked up afresh.
    call.name = contact_name(call.number);
    voice_.start_voice(call.muted);
    turn_.changed("call");
    return true;
}

void Calls::on_link_secure() {
    open_call_.start_check();
    Call* call = slot_.live_call();
    // on_link_back must stand first in the condition: it moves the wait on to its next stage,
    // which has to happen whether or not a hangup is due.
    if (link_wait_.on_link_back() && call != nullptr && call->hangup_sent_at) {
        signals_.hang_up(*call);
    }
}

void Calls::on_link_closed(Transport transport) {
    call_on_ = nullptr;
    // Only a call past ringing that loses a LAN link, with bridge_pub saved, may wait. Any other
    // live call ends as "link_lost", unless it is away already.
    const bool under_way = slot_.live() && slot_.call()->state != CallPhase::Ringing;
    if (under_way && transport == Transport::Lan && saved_.bridge_pub) {
        link_wait_.call_wait_for_link();
    }
    if (!link_wait_.away()) {
        end_call(kLinkLost);
    }
}

void Calls::on_phone_gone() {
    // Unlike a closed link, this gives the call no time to wait.
    end_call(kLinkLost);
    open_call_.stop_check();
    signals_.reset();
    call_on_ = nullptr;
}

void Calls::end_overdue_wait() {
    if (link_wait_.ran_out()) {
        // end_call also resets the wait; otherwise ran_out would report it again on the next tick.
        end_call(kLinkLost);
    }
}

void Calls::end_open_call_check() {
    // A check that falls due while the link is down is held back until the link is secure.
    if (link_.secure()) {
        open_call_.run_check(slot_.live());
    }
}

void Calls::repeat_declined_hangup() {
    if (link_.secure()) {
        signals_.repeat_declined();
    }
}

void Calls::follow_call() {
    if (Call* call = slot_.live_call()) {
        // Without a secure link nothing is repeated and no answer is guessed.
        if (link_.secure()) {
            signals_.repeat(*call);
            stop_waiting_for_answer(*call);
        }
    } else if (const auto& ended = slot_.call();
               ended && !ended->ask && elapsed(ended->ended_at, turn_.now()) > kEndedStaysShown) {
        // A call that ended at 10000 is still shown at 12500 and goes on the first tick after
        // that.
        slot_.drop();
        turn_.changed("call");
    }
}

void Calls::show_running_time() {
    if (slot_.live()) {
        turn_.changed("call_time");
    }
}

void Calls::take_as_answered(Call& call) {
    // Once this is set must_guess_answer is false, so an answer is guessed at most once.
    call.answered_at = turn_.now();
    call.state = CallPhase::Active;
    turn_.changed("call");
}

// Some phones cannot tell when the far end picks up.
bool Calls::must_guess_answer(const Call& call) const {
    return call.outgoing && !call.answered_at && (call.answer_unknown || !phone_.offers("ans"));
}

void Calls::stop_waiting_for_answer(Call& call) {
    // A time that was never set counts as not waited, so neither wait can run out before it has
    // begun.
    const auto waited = [this](std::optional<Millis> since, Millis wait) {
        return since && elapsed(*since, turn_.now()) >= wait;
    };
    // With connected_at 40000, the first tick at 50000 or later takes the call as answered.
    if (must_guess_answer(call) && waited(call.connected_at, kFarAnswerWait)) {
        take_as_answered(call);
    }
    if (!call.outgoing && call.state == CallPhase::Connecting && waited(call.answered_at, kFirstVoiceWait)) {
        call.state = CallPhase::Active;
        turn_.changed("call");
        turn_.note("call: answered here, no voice yet after 5 s: shown as on");
    }
}

void Calls::end_call(std::string_view reason) {
    // Without a live call nothing happens, so several causes may report the same end.
    Call* call = slot_.live_call();
    if (call == nullptr) {
        return;
    }
    // Both must be worked out before the lines below end the call and fill in `why`, on which they
    // depend.
    const bool missed = reason == kEndedByPhone && nobody_took(*call);
    const bool rang_out = call->state == CallPhase::Ringing && call->why.value_or("").empty();
    slot_.end(turn_.now());
    // The phone's own word stays; `reason` only fills a gap. The ended Call remains in the slot,
    // so the pointer is still good here.
    call->why = call->why.value_or(std::string(reason));
    last_call_id_ = call->id;
    link_wait_.reset();
    // The phone may still have a call whose link was lost.
    if (reason != kLinkLost) {
        open_call_.on_ended();
    }
    voice_.stop_voice(reason);
    wifi_.stop_wifi_path("the call ended");
    if (missed) {
        // The user is notified of any missed call, but it is noted in the list only if it was
        // still ringing and the phone gave no cause.
        if (rang_out) {
            missed_.note_missed(call->id, call->number);
        }
        notify("missed", *call);
    }
    turn_.changed("call");
    missed_.send_calls_seen();
}

void Calls::notify(std::string kind, const Call& call) {
    turn_.push_effect(effect::Notify{
        .kind = std::move(kind), .title = call.name.value_or(call.number), .peer = call.number});
}

std::optional<std::string> Calls::contact_name(std::string_view number) const {
    return saved_.stores.name_for_number(number, phone_.own_country_code());
}

}  // namespace quilm::engine
