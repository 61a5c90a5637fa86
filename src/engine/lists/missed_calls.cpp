/*
 * Keeps the count of unseen missed calls in step with the phone. Missed calls come in live through
 * note_missed() or with the call log, and are cleared by the user here or by a mark from the
 * phone. Clearing them here can leave a mark in stores_.pending_calls_seen_out, which
 * send_calls_seen() passes on when the phone takes marks, the gate is serving and no call is live.
 * on_device() sets up marks and badge from what the phone reports.
 */
#include "engine/lists/missed_calls.h"

#include <utility>

#include "base/json.h"
#include "engine/calls/call.h"
#include "engine/link/link.h"
#include "engine/model/numbers.h"
#include "engine/model/stores.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {

MissedCalls::MissedCalls(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                         const CallSlot& call, Stores& stores)
    : turn_(turn), link_(link), phone_(phone), gate_(gate), call_(call), stores_(stores) {
    // A state may have been saved with lists but without this bookkeeping: its calls are the starting point.
    if (!stores_.calls.empty() || !stores_.contacts.all().empty()) {
        stores_.calls_seen_init = true;
    }
    stores_.raise_calls_floor();
}

void MissedCalls::add_routes(Routes& routes) {
    routes.command("calls_seen", [this](const Json&) { seen_here(); });
    routes.message("calls_seen", [this](const Json& message) { on_calls_seen(message); });
    routes.view("missed", [this](std::string_view) { return Json(badge_count()); });
}

void MissedCalls::on_device() {
    set_marks_offered(phone_.offers("cs"));
    set_badge_off(phone_.switched_off("missed_note") || phone_.switched_off("missed_badge"));
}

void MissedCalls::note_missed(std::string_view id, std::string_view number) {
    if (stores_.note_missed(id, model::number_key(number, phone_.own_country_code()))) {
        badge_changed("live");
    }
    turn_.mark_dirty();
}

void MissedCalls::take_call_log(std::string_view v, std::span<const Json> rows) {
    if (stores_.merge_calls(v, rows, phone_.own_country_code())) {
        badge_changed("sync");
    }
    // This works on the log as merge_calls() has just left it, so the merge has to come first.
    if (stores_.mark_calls_seen(phone_takes_marks(), turn_.random())) {
        send_calls_seen();
    }
    turn_.mark_dirty();
    turn_.changed("calls");
}

void MissedCalls::send_calls_seen() {
    const auto& mark = stores_.pending_calls_seen_out;
    // The mark stays pending when a condition fails, and sending does not clear it here either, so
    // a later call can send it again.
    if (!mark || !marks_offered_ || !gate_.serving() || call_.live()) {
        return;
    }
    Json message{{"t", "calls_seen"}, {"ts", mark->ts}, {"up_row", mark->up_row}};
    if (!mark->lids.empty()) {
        message["lids"] = mark->lids;
    }
    if (mark->op) {
        message["op"] = *mark->op;
    }
    turn_.note("call seen: sent (lids={})", mark->lids.size());
    link_.send(message);
}

void MissedCalls::seen_here() {
    if (stores_.calls_seen_here(phone_takes_marks(), turn_.random()) > 0) {
        turn_.mark_dirty();
        badge_cleared("seen");
        send_calls_seen();
    }
}

void MissedCalls::on_calls_seen(const Json& message) {
    // This tests what the phone offers now, not the saved flag that phone_takes_marks() also
    // accepts.
    if (!marks_offered_) {
        return;
    }
    const auto [changed, cleared] = stores_.apply_calls_seen({
        .ts = json::integer(message, "ts"),
        .up_row = json::integer(message, "up_row"),
        .lids = json::texts(message, "lids"),
        .op = json::text(message, "op"),
    });
    if (!changed) {
        return;
    }
    turn_.mark_dirty();
    // A mark can change the stored state without clearing a call, and the badge is then left
    // alone.
    if (cleared > 0) {
        badge_cleared("remote");
    }
    if (const std::int64_t sq = json::integer(message, "sq"); sq > 0) {
        turn_.note("call seen: applied (sq={}, cleared={})", sq, cleared);
    }
}

void MissedCalls::set_marks_offered(bool offered) {
    if (offered != stores_.calls_seen_offered) {
        stores_.calls_seen_offered = offered;
        if (!offered) {
            stores_.pending_calls_seen_out.reset();
        }
        turn_.mark_dirty();
    }
    // marks_offered_ has to be set before send_calls_seen(), which checks it. A change from false
    // to true sends the waiting mark, true to true does not, and for false to false the call
    // returns at once.
    if (!std::exchange(marks_offered_, offered)) {
        send_calls_seen();
    }
}

void MissedCalls::set_badge_off(bool off) {
    if (off != stores_.missed_badge_off) {
        stores_.missed_badge_off = off;
        turn_.mark_dirty();
        badge_changed(off ? "off" : "sync");
        turn_.changed("calls");
    }
}

bool MissedCalls::phone_takes_marks() const {
    // The saved flag is enough, so a call seen before the phone has reported in this run can still
    // leave a mark for later.
    return stores_.calls_seen_offered || marks_offered_;
}

std::size_t MissedCalls::badge_count() const {
    // Switching the badge off hides the count without changing it: 3 unseen calls show as 0, and
    // as 3 again once it is back on.
    return stores_.missed_badge_off ? 0 : stores_.missed_count();
}

void MissedCalls::badge_changed(std::string_view cause) {
    turn_.note("missed badge: unseen={} ({})", badge_count(), cause);
    turn_.changed("missed");
}

void MissedCalls::badge_cleared(std::string_view cause) {
    badge_changed(cause);
    turn_.changed("missed_clear");
    turn_.changed("calls");
}

}  // namespace quilm::engine
