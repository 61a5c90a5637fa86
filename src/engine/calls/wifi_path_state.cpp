/*
 * Follows the Wi-Fi path from the phone's offer to its end, and tells the link whether the path
 * carries the call. An offer becomes a `Path` and a start order; reports from the running path
 * then mark it answered, quiet or done. A path is either a check or for a call, and only an
 * answered call path carries sound. The outcome of the last check or answer is kept apart from the
 * path, in `reach_`, so it outlives it. Two flags also change by time alone, so
 * `end_overlong_check` and `show_link_flags` have to be called regularly.
 */
#include "engine/calls/wifi_path_state.h"

#include <array>
#include <utility>

#include "base/json.h"
#include "core/wifi.h"
#include "engine/calls/call.h"
#include "engine/calls/wifi_offer.h"
#include "engine/link/link.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kProbeInterval = 40 * kSecond;
constexpr Millis kProbeAnswerWait = 8 * kSecond;
constexpr Millis kLongestCheck = 30 * kSecond;
constexpr Millis kVoiceStaysFresh = 3 * kSecond;

}  // namespace

WifiPathState::WifiPathState(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                             const CallSlot& slot, Hooks hooks)
    : turn_(turn), link_(link), phone_(phone), gate_(gate), slot_(slot), hooks_(std::move(hooks)) {}

void WifiPathState::add_routes(Routes& routes) {
    routes.command("wifi_check",
                   [this](const Json& command) { wifi_probe(json::is_true(command, "force")); });
    routes.message("wv_where", [this](const Json& message) { on_wifi_offer(message); });
    routes.link_keys([this](Json& view) { describe(view["path"]); });
}

void WifiPathState::end_overlong_check() {
    if (path_ && path_->check && elapsed(path_->started, turn_.now()) > kLongestCheck) {
        stop_wifi_path("the check took too long");
        settle(Reach::NoAnswer);
    }
}

void WifiPathState::show_link_flags() {
    // Voice can go stale without any input, so the flags are compared with those last shown, and
    // the view is announced only when one flips.
    if (shown_carrying_ != voice_arrives() || shown_checking_ != checking()) {
        shown_carrying_ = voice_arrives();
        shown_checking_ = checking();
        turn_.changed("link");
    }
}

void WifiPathState::stop_wifi_path(std::string_view reason) {
    if (!path_) {
        return;
    }
    // The path goes first, so that `path_changed` below tells the link that nothing is carried.
    path_.reset();
    turn_.push_effect(effect::Wifi{WifiStop{}});
    turn_.note("wifi: stopped ({})", reason);
    path_changed();
}

void WifiPathState::reset(std::string_view reason) {
    stop_wifi_path(reason);
    reach_ = Reach::Unknown;
}

void WifiPathState::wifi_probe(bool force) {
    const bool possible = gate_.serving() && phone_.offers("wvp") && !path_ && !slot_.live();
    // `force` skips only the 40-second wait; a running path or a live call still prevents the
    // probe.
    const bool due = force || !probed_at_ || elapsed(*probed_at_, turn_.now()) >= kProbeInterval;
    if (possible && due) {
        probed_at_ = turn_.now();
        link_.send({{"t", "wv_probe"}});
        turn_.changed("link");
    }
}

void WifiPathState::on_wifi_offer(const Json& message) {
    const bool probe = json::is_one(message, "probe");
    if (json::is_one(message, "none")) {
        if (probe) {
            turn_.note("wifi: the SIM phone is on no Wi-Fi");
            settle(Reach::PhoneNoWifi);
        }
        return;
    }
    // The answer to a probe may come after a call has begun. Starting a check then would replace
    // the call's own path.
    if (probe && slot_.live()) {
        return;
    }
    // After a restart, an offer is how the phone shows that it still has our call.
    if (!probe && !slot_.live() && !hooks_.resume_open_call()) {
        turn_.note("wifi: an offer outside a call, ignored");
        return;
    }
    if (auto offer = read_wifi_offer(message)) {
        start(std::move(*offer));
    } else {
        turn_.note("wifi: an offer with {}, ignored", offer.error());
    }
}

void WifiPathState::start(WifiStart offer) {
    if (path_) {
        // A repeated offer for a call leaves the running call path alone. In every other pairing
        // the old path is stopped before the new one starts.
        if (!offer.check && !path_->check) {
            return;
        }
        turn_.push_effect(effect::Wifi{WifiStop{}});
    }
    turn_.note("wifi: offer with {} address(es), {}", offer.addresses.size(),
               offer.check ? "a check" : "for the call");
    // The new path begins unanswered, even if a check has just succeeded, so the link is not told
    // that Wi-Fi carries the call until `WifiAnswered` comes.
    path_ = Path{.started = turn_.now(), .check = offer.check};
    turn_.push_effect(effect::Wifi{std::move(offer)});
    path_changed();
}

void WifiPathState::on_report(const WifiEvent& event) {
    std::visit([this](const auto& each) { on(each); }, event);
}

void WifiPathState::on(const WifiAnswered& event) {
    if (!path_) {
        return;
    }
    path_->answered = true;
    path_->hotspot = event.hotspot;
    turn_.note("wifi: the bridge answered{}", event.hotspot ? " (its own hotspot)" : "");
    settle(Reach::Ready);
    path_changed();
}

void WifiPathState::on(const WifiQuiet&) {
    if (answered()) {
        // The path itself stays, since it is still looking for the phone; a later `WifiAnswered`
        // makes it carry again.
        path_->answered = false;
        turn_.note("wifi: the path went quiet");
        path_changed();
    }
}

void WifiPathState::on(const WifiData& event) {
    // The order matters: `on_voice` is called only for a call's path, and a datagram that it
    // cannot open neither refreshes `last_data` nor is reported as opened.
    if (!path_ || path_->check || !hooks_.on_voice(event.datagram)) {
        return;
    }
    path_->last_data = turn_.now();
    const auto counter = core::wifi::peek_counter(event.datagram);
    // The arrival time goes back as it came, on the path's clock, and must not be replaced by the
    // engine's time.
    turn_.push_effect(effect::Wifi{WifiOpened{.counter = *counter, .arrived = event.arrived}});
}

void WifiPathState::on(const WifiCheckDone& event) {
    // A check may report after a call's path has replaced it; that late report must not end the
    // call's path.
    if (!path_ || !path_->check) {
        return;
    }
    // A check never carries sound, so the link needs no word of this; `settle` announces the view.
    path_.reset();
    turn_.note("wifi: check done, {}", event.answered ? "the bridge answered" : "no answer");
    settle(event.answered ? Reach::Ready : Reach::NoAnswer);
}

void WifiPathState::on(const WifiNote& event) {
    turn_.note("wifi: {}", event.text);
}

void WifiPathState::path_changed() {
    link_.set_wifi_carries(carries());
    turn_.changed("link");
}

void WifiPathState::settle(Reach reach) {
    reach_ = reach;
    settled_at_ = turn_.now();
    turn_.changed("link");
}

void WifiPathState::describe(Json& path) const {
    constexpr std::array kReachWords{"unknown", "ready", "phone_no_wifi", "no_answer"};
    path["wifi"] = carries();
    path["carrying"] = shown_carrying_;
    path["hotspot"] = (path_ && path_->hotspot) || link_.hotspot();
    // The words stand in the order of the `Reach` values, which index them.
    path["reach"] = kReachWords[static_cast<std::size_t>(reach_)];
    path["checking"] = checking();
}

bool WifiPathState::voice_arrives() const {
    // `carries` comes first because it is what ensures that there is a path to look into.
    return carries() && path_->last_data && elapsed(*path_->last_data, turn_.now()) < kVoiceStaysFresh;
}

bool WifiPathState::checking() const {
    // With a probe at 100 s and the last outcome at 60 s, this holds until 108 s, or until
    // `settle` records a newer outcome. An offer that starts a check is covered by the other
    // condition below.
    const bool awaits_offer =
        probed_at_ && settled_at_ < *probed_at_ && elapsed(*probed_at_, turn_.now()) < kProbeAnswerWait;
    return (path_ && path_->check) || awaits_offer;
}

}  // namespace quilm::engine
