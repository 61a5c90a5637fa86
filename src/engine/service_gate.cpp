/*
 * Decides whether a phone message is delivered, held or dropped, by the answer in the last
 * "service" message. Control kinds pass at any time. Other kinds pass after a yes, wait while
 * there is no answer, and are dropped after a no. A yes first runs the callback, then delivers the
 * held messages in order of arrival.
 */
#include "engine/service_gate.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

// Once this many wait, newcomers are dropped and the older ones stay.
constexpr std::size_t kMaxHeld = 50;
constexpr Millis kHeldFor = 15 * kSecond;

// What a phone may say even to a computer that it does not serve.
constexpr auto kControlKinds = std::to_array<std::string_view>({
    "service",      "status",    "device",     "unpaired",   "restart", "ping",        "pong",
    "ack",          "end",       "adb_qr",     "adb_qr_end", "hangup",  "call_failed", "sms_status",
    "contacts_err", "calls_err", "smslog_err", "lan_net",    "peers",   "lg_ask",      "lg_ok",
    "lg_no",        "lg_ack",    "lg_wait",    "lg_go",      "lg_done", "lg_stop",     "lg_an",
});

std::string_view kind_of(const Json& message) {
    return json::find_text(message, "t").value_or("");
}

}  // namespace

ServiceGate::ServiceGate(Turn& turn, Deliver deliver, std::function<void()> on_serving)
    : turn_(turn), deliver_(std::move(deliver)), on_serving_(std::move(on_serving)) {}

void ServiceGate::add_routes(Routes& routes) {
    routes.message("service", [this](const Json& message) { on_service(message); });
    routes.link_keys([this](Json& view) {
        view["serving"] = json::or_null(answer_);
        view["gate"] = serving();
    });
}

void ServiceGate::dispatch_message(Json message) {
    const std::string_view kind = kind_of(message);
    if (serving() || std::ranges::find(kControlKinds, kind) != kControlKinds.end()) {
        deliver_(kind, message);
    } else if (!answer_.has_value() && held_.size() < kMaxHeld) {
        held_.push_back({std::move(message), turn_.now()});
    }
}

void ServiceGate::reset() {
    forget_answer();
    held_.clear();
}

void ServiceGate::on_service(const Json& message) {
    // Without a readable "ok" the answer is open again, and held messages go on waiting.
    answer_ = json::find_bool(message, "ok");
    if (serving()) {
        on_serving_();
        drop_stale();
        // The list is emptied before the loop starts, so a handler that leads back into the gate
        // cannot change the vector being walked.
        for (const Held& held : std::exchange(held_, {})) {
            deliver_(kind_of(held.message), held.message);
        }
    } else if (answer_ == false) {
        held_.clear();
    }
    turn_.changed("link");
}

// The limit is inclusive: a message that has waited exactly 15 seconds goes.
void ServiceGate::drop_stale() {
    std::erase_if(held_, [this](const Held& held) { return elapsed(held.arrival, turn_.now()) >= kHeldFor; });
}

}  // namespace quilm::engine
