/*
 * Sends a scrubbed copy of the event log to the phone once the user agrees. Window commands, "lg_"
 * messages, link events and ticks all drive one stage. An offer made here or a request from the
 * phone leads to Confirm; confirm() builds the log and waits for "lg_go"; ticks then send the
 * parts until finish(), and the phone's "lg_done" settles the outcome. The id in id_ ties the
 * messages of one relay together. The log is held only from Waiting to Finishing, so its counts
 * have to be read before a stage that ends it.
 */
#include "engine/logrelay/log_relay.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/crypto.h"
#include "engine/config.h"
#include "engine/link/link.h"
#include "engine/logrelay/scrub.h"
#include "engine/model/op_id.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

using enum RelayStage;

constexpr Millis kOfferWait = 10 * kSecond;
constexpr Millis kConfirmWaitWhenAsked = 10 * kMinute;
constexpr Millis kConfirmWaitWhenOffered = 5 * kMinute;
constexpr Millis kGoWait = 90 * kSecond;
constexpr Millis kLinkWait = 2 * kMinute;
// Counted from the user's consent, without the time held by calls. The failure text in
// check_time_outs gives this limit in words, so the two have to change together.
constexpr Millis kSendingLimit = 11 * kMinute;
constexpr Millis kDoneWait = 6 * kMinute;
constexpr Millis kStopRepeatedFor = 10 * kMinute;
constexpr Millis kProgressInterval = 10 * kSecond;

constexpr std::size_t kIdBytes = 2;
constexpr std::size_t kMaxPartMessage = 360;
constexpr int kPartsPerTick = 3;

// The words are found by the stage's number, so they follow the order of RelayStage: Waiting is 3
// and gives "waiting". A new stage needs its word at the same place.
std::string_view stage_word(RelayStage stage) {
    constexpr std::array kWords{"idle",      "asking", "confirm", "waiting", "sending", "paused",
                                "finishing", "done",   "kept",    "refused", "failed"};
    return kWords[static_cast<std::size_t>(stage)];
}

std::string scrubbed(const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& line : lines) {
        body += logrelay::scrub(line);
        body += '\n';
    }
    return body;
}

}  // namespace

LogRelay::LogRelay(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                   const EngineConfig& config)
    : turn_(turn), link_(link), phone_(phone), gate_(gate), config_(config) {}

void LogRelay::add_routes(Routes& routes) {
    routes.command("log_offer", [this](const Json&) { offer(); });
    routes.command("log_confirm", [this](const Json&) { confirm(); });
    routes.command("log_decline", [this](const Json&) { decline(); });
    routes.command("log_cancel", [this](const Json&) { cancel(); });
    routes.command("log_reset", [this](const Json&) {
        if (stage_ == Done || stage_ == Kept || stage_ == Refused || stage_ == Failed) {
            set_stage(Idle);
        }
    });

    // Drops messages of an earlier relay that arrive late. The check for an empty id_ matters
    // after reset(), when a message with an empty id would otherwise match. "lg_ask" goes without
    // this filter because it brings a new id.
    const auto of_this_relay = [this](void (LogRelay::*handler)(const Json&)) {
        return [this, handler](const Json& message) {
            if (!id_.empty() && json::find_text(message, "id") == id_) {
                (this->*handler)(message);
            }
        };
    };
    routes.message("lg_ask", [this](const Json& message) { on_ask(message); });
    routes.message("lg_ok", of_this_relay(&LogRelay::on_ok));
    routes.message("lg_no", of_this_relay(&LogRelay::on_no));
    routes.message("lg_go", of_this_relay(&LogRelay::on_go));
    routes.message("lg_wait", of_this_relay(&LogRelay::on_wait));
    routes.message("lg_done", of_this_relay(&LogRelay::on_done));
    routes.message("lg_stop", of_this_relay(&LogRelay::on_stop));
    routes.message("lg_an", of_this_relay(&LogRelay::on_answer));

    routes.view("log", [this](std::string_view) { return view(); });
}

void LogRelay::offer() {
    if (active() || !can_offer()) {
        return;
    }
    id_ = random_hex(turn_.random(), kIdBytes);
    answer_ = {};
    attached_at_.reset();
    send("lg_offer");
    turn_.note("log relay: offered to the Android phone");
    set_stage(Asking);
}

void LogRelay::confirm() {
    if (stage_ != Confirm) {
        return;
    }
    started_ = last_tick_ = turn_.now();
    held_for_ = 0;
    answer_ = {};
    attached_at_.reset();
    go_seen_ = false;
    // The bare consent goes out before the log is built. The second one can only follow, as the
    // size and the segment count come from the compressed log.
    send("lg_yes");

    log_ = OutgoingLog(header(), scrubbed(turn_.log_lines()));
    send("lg_yes", {{"size", log_.total_bytes()}, {"pgs", log_.segment_count()}});
    turn_.note("log relay: start segments={} size={} B", log_.segment_count(), log_.total_bytes());
    set_stage(Waiting);
}

void LogRelay::decline() {
    if (stage_ == Confirm) {
        send("lg_no");
        turn_.note("log relay: declined here");
        set_stage(Idle);
    }
}

void LogRelay::cancel() {
    if (active()) {
        stop_here();
        turn_.note("log relay: stopped here after {} of {} segments", log_.segments_sent(),
                   log_.segment_count());
        set_stage(Idle);
    }
}

// A question still open in Confirm does not count as active, so a new request replaces it, takes
// over the id and restarts the wait for the user.
void LogRelay::on_ask(const Json& message) {
    std::string id = json::text(message, "id");
    if (active() || id.empty()) {
        return;
    }
    id_ = std::move(id);
    turn_.note("log relay: the Android phone asks for this computer's log");
    // "asked" is read again later: it allows ten minutes instead of five for the answer, and keeps
    // the question open when the link drops.
    set_stage(Confirm, {{"name", json::text(message, "name")}, {"asked", true}});
    turn_.push_effect(effect::Notify{.kind = "logask"});
}

void LogRelay::on_ok(const Json& message) {
    if (stage_ == Asking) {
        set_stage(Confirm, {{"name", json::text(message, "name")}, {"asked", false}});
    }
}

void LogRelay::on_no(const Json& message) {
    if (active()) {
        const std::string why = json::text(message, "why");
        turn_.note("log relay: the Android phone does not take it now ({})", why);
        set_stage(Refused, {{"why", why}});
    }
}

void LogRelay::on_go(const Json& message) {
    if (!has_log()) {
        return;
    }
    // The phone names the segment to go on from, and 0 is taken when it names none. With 3
    // segments, 1 sends the second and third, while 3 or more leaves nothing to send, so the relay
    // goes straight to finish(); next_part must not be called then.
    log_.seek(sat::cast<std::size_t>(json::find_uint(message, "pg").value_or(0)));
    // From now on Waiting means a lost link, which gets two minutes instead of ninety seconds.
    go_seen_ = true;
    set_stage(Sending);
    if (log_.all_sent()) {
        finish();
    }
}

void LogRelay::on_wait(const Json&) {
    if (stage_ == Waiting || stage_ == Sending) {
        turn_.note("log relay: waiting, a call on the Android phone");
        set_stage(Paused);
    }
}

void LogRelay::on_done(const Json& message) {
    if (!active()) {
        return;
    }
    const std::string code = json::text(message, "code");
    const std::string why = json::text(message, "why");
    // Put together first, because each of the stages set below empties the log.
    const std::string sent = fmt::format("log relay: sent {} of {} in {} s parts={}", log_.segments_sent(),
                                         log_.segment_count(), seconds_running(), log_.parts_sent());
    if (json::is_true(message, "ok") && !code.empty()) {
        turn_.note_str(sent);
        if (!answer_.ok.has_value()) {
            answer_ = {.code = code, .ok = true};
        }
        attached_at_ = turn_.now();
        set_stage(Done, {{"code", code}});
    } else if (why == "later") {
        turn_.note("{} (kept on the Android phone until it is online)", sent);
        set_stage(Kept, {{"why", json::text(message, "net")}});
    } else {
        fail(fmt::format("the Android phone could not send it ({})", why));
    }
}

void LogRelay::on_stop(const Json&) {
    turn_.note("log relay: the Android phone finished without this computer's log");
    set_stage(Idle);
}

void LogRelay::on_answer(const Json& message) {
    RelayAnswer answer{json::text(message, "code"), json::find_bool(message, "ok"),
                       json::text(message, "why")};
    if ((active() || stage_ == Confirm) && answer != answer_) {
        answer_ = std::move(answer);
        turn_.changed("log");
    }
}

void LogRelay::tick(bool in_call) {
    const Millis since_last_tick = elapsed(std::exchange(last_tick_, turn_.now()), turn_.now());
    if (stage_ == Paused || (stage_ == Sending && in_call)) {
        held_for_ += since_last_tick;
    }
    check_time_outs();
    if (!in_call && link_.secure()) {
        send_parts();
    }
}

void LogRelay::check_time_outs() {
    const Millis age = elapsed(stage_since_, turn_.now());
    if (stage_ == Asking && age > kOfferWait) {
        fail("no answer to the offer");
    } else if (stage_ == Confirm &&
               age > (json::is_true(detail_, "asked") ? kConfirmWaitWhenAsked : kConfirmWaitWhenOffered)) {
        set_stage(Idle);
    } else if (stage_ == Waiting && age > (go_seen_ ? kLinkWait : kGoWait)) {
        fail(go_seen_ ? "the link did not come back" : "the Android phone never said go");
    } else if (stage_ == Sending && elapsed(started_, turn_.now()) - held_for_ > kSendingLimit) {
        // Started 12 minutes ago with 2 of them held by calls counts as 10, so the relay goes on.
        // Time spent waiting for a dropped link is not taken off.
        fail("eleven minutes");
    } else if (stage_ == Finishing && age > kDoneWait) {
        fail("no word from the Android phone after the last part");
    }
}

void LogRelay::send_parts() {
    const std::size_t budget = std::min(link_.value_size(), kMaxPartMessage);
    // finish() and fail() change the stage, which ends the loop before next_part is called on a
    // log with nothing left.
    for (int i = 0; i < kPartsPerTick && stage_ == Sending; ++i) {
        const std::size_t percent = log_.percent();
        const auto part = log_.next_part(budget, id_.size());
        if (!part) {
            fail(fmt::format("a {} B value carries no part", budget));
            return;
        }
        // The sizes in outgoing_log.cpp count the characters of these names and of "lg_part". A
        // longer name or another member would make the sealed message larger than planned unless
        // kPartFrame and kLastPartFrame follow.
        Json members{{"pg", part->segment}, {"i", part->index}, {"d", core::crypto::b64_encode(part->bytes)}};
        if (part->last) {
            members["cnt"] = part->index + 1;
        }
        send("lg_part", std::move(members));
        if (log_.percent() != percent) {
            turn_.changed("log");
        }
        if (log_.all_sent()) {
            finish();
        }
    }
}

void LogRelay::note_progress() {
    if (stage_ == Sending && elapsed(last_progress_line_, turn_.now()) >= kProgressInterval) {
        last_progress_line_ = turn_.now();
        turn_.note("log relay: {} s, {}% ({})", seconds_running(), log_.percent(), position());
    }
}

void LogRelay::on_link_secure() {
    // The stop may have gone down with the last link.
    const auto stopped = std::exchange(stopped_, std::nullopt);
    // An old stop is dropped, and so is one whose id the running relay uses, since it would end
    // that one.
    if (stopped && elapsed(stopped->at, turn_.now()) < kStopRepeatedFor &&
        !(active() && stopped->id == id_)) {
        // Not through send(), which would put in the current id_ instead of the stopped one.
        link_.send({{"t", "lg_stop"}, {"id", stopped->id}});
    }
}

void LogRelay::on_link_closed() {
    if (stage_ == Sending || stage_ == Paused || stage_ == Finishing) {
        turn_.note("log relay: the link dropped at {}, waiting for it", position());
        // Parts on their way may be lost with the link, so the unfinished segment counts from its
        // start again: from part 5 of segment 2 back to part 0. The log is kept, and the next
        // "lg_go" has the last word on the segment.
        log_.seek(log_.segments_sent());
        set_stage(Waiting);
    } else if (stage_ == Asking || (stage_ == Confirm && !json::is_true(detail_, "asked"))) {
        set_stage(Idle);
    }
}

void LogRelay::reset() {
    // With no id, late messages of the old relay no longer match, and dropping stopped_ keeps its
    // "lg_stop" from going to the next phone.
    id_.clear();
    stopped_.reset();
    if (stage_ != Idle) {
        set_stage(Idle);
    }
}

void LogRelay::send(std::string_view kind, Json members) {
    members["t"] = kind;
    members["id"] = id_;
    link_.send(members);
}

// The one place where a stage begins. It replaces the detail, restarts the clock that
// check_time_outs reads, even when the stage stays the same, and frees the log when the new stage
// has no use for it. stage_ has to be set first because has_log() looks at it.
void LogRelay::set_stage(RelayStage stage, Json detail) {
    stage_ = stage;
    detail_ = std::move(detail);
    stage_since_ = turn_.now();
    if (!has_log()) {
        log_ = {};
    }
    turn_.changed("log");
}

void LogRelay::stop_here() {
    send("lg_stop");
    stopped_ = Stopped{id_, turn_.now()};
}

void LogRelay::finish() {
    send("lg_end", {{"pgs", log_.segment_count()}, {"cnt", log_.parts_sent()}});
    set_stage(Finishing);
}

void LogRelay::fail(std::string_view why) {
    turn_.note("WARN log relay: failed ({}) at {}", why, position());
    stop_here();
    set_stage(Failed);
}

// Confirm is left out: nothing is running yet, so the user declines instead of cancelling, and a
// new offer or request may take its place.
bool LogRelay::active() const {
    return stage_ == Asking || has_log();
}

bool LogRelay::has_log() const {
    return stage_ == Waiting || stage_ == Sending || stage_ == Paused || stage_ == Finishing;
}

bool LogRelay::can_offer() const {
    return phone_.offers("lgr") && gate_.serving();
}

Millis LogRelay::seconds_running() const {
    return std::max<Millis>(0, elapsed(started_, turn_.now())) / kSecond;
}

std::string LogRelay::position() const {
    const std::size_t count = std::max<std::size_t>(1, log_.segment_count());
    return fmt::format("segment {} of {}", std::min(log_.segments_sent() + 1, count), count);
}

std::string LogRelay::header() const {
    return fmt::format(
        "Quilm for Windows: log\n"
        "app: {}\n"
        "os: {}\n"
        "platform: windows\n"
        "kind: {}\n"
        "phase: {}, wifi path: {}\n"
        "bridge: model {} / os {}\n"
        "\n"
        "=== event log (oldest first) ===\n",
        config_.app, config_.os, pairing_kind(config_), phase_name(link_.phase()), link_.wifi_carries(),
        json::text(phone_.device(), "model", "?"), json::text(phone_.device(), "os", "?"));
}

Json LogRelay::view() const {
    // "sending" stands for no answer yet, and also for a yes without a code. An unset ok equals
    // neither true nor false, so both tests below fail.
    Json android{{"state", "sending"}};
    if (answer_.ok == false) {
        android = {{"state", "waits"}, {"why", answer_.why}};
    } else if (answer_.ok == true && !answer_.code.empty()) {
        android = {{"state", "sent"}, {"code", answer_.code}};
    }
    return {{"stage", stage_word(stage_)},
            {"detail", detail_},
            {"percent", stage_ == Done ? 100 : log_.percent()},
            {"android", std::move(android)},
            {"started", started_},
            {"attached_at", json::or_null(attached_at_)},
            {"can_offer", can_offer()},
            {"busy", active()}};
}

}  // namespace quilm::engine
