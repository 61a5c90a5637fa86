/*
 * Looks for the paired phone on Bluetooth and the local network, and spaces out LAN attempts that
 * keep failing. lan_retry() counts a failure and sets a pause; while it runs, find_on_lan() still
 * searches but marks the search as wary, and take_resumption() tells when it is over. A LAN search
 * also draws on two saved things: the phone's last known place and its own network report.
 */
#include "engine/link/phone_search.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "base/text.h"
#include "core/advert.h"
#include "core/lan_net.h"
#include "engine/link/identity.h"
#include "engine/model/saved.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

// Seconds to wait after the first failed link, the second, and so on; the last holds from then on.
constexpr std::array kWaitsAfterFailure{0, 1, 3, 8, 20, 30};
constexpr std::array kWaitsAfterRefusal{15, 30, 60};

// Reasons that hold until someone changes a setting on the phone.
bool is_refusal(std::string_view reason) {
    return reason == "off" || reason == "unknown" || reason == "multi_off";
}

// Needs failures to be at least 1, since 0 would wrap around in the index; lan_retry() counts up
// before it calls. With the six waits after a failure, the third failure gives index 2 and so 3 s,
// and the tenth gives min(10, 6) - 1 = 5 and so 30 s.
int wait_after(std::size_t failures, std::span<const int> waits) {
    return waits[std::min(failures, waits.size()) - 1];
}

}  // namespace

PhoneSearch::PhoneSearch(Turn& turn, Saved& saved, const Identity& identity)
    : turn_(turn), saved_(saved), identity_(identity) {}

void PhoneSearch::add_routes(Routes& routes) {
    routes.message("lan_net", [this](const Json& message) { on_network_report(message); });
}

void PhoneSearch::find_paired_phone() {
    const std::optional<Bytes> phone_key = identity_.phone_key();
    if (!phone_key) {
        turn_.push_effect(effect::Ble{BleStop{}});
        turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
        return;
    }
    const auto key = core::pair::adv_key(identity_.secret(), *phone_key);
    turn_.push_effect(effect::Ble{BleWatch{.key = key}});
    if (key) {
        find_on_lan(*key);
    }
}

void PhoneSearch::find_on_lan() {
    const std::optional<Bytes> phone_key = identity_.phone_key();
    if (const auto key = phone_key ? core::pair::adv_key(identity_.secret(), *phone_key) : std::nullopt) {
        find_on_lan(*key);
    }
}

void PhoneSearch::find_on_lan(const core::AdvertKey& key) {
    // What failed at one place is no reason to wait at the others where only the phone can answer.
    core::lan_command::Find find{.key = key, .last = remembered(), .wary = lan_paused()};
    if (!find.wary) {
        // The search being started is itself the resumption, so take_resumption() must not report
        // the expired pause once more.
        paused_until_.reset();
    }
    if (saved_.lan_net) {
        find.net = core::LanNet::parse(*saved_.lan_net);
    }
    turn_.push_effect(effect::Lan{std::move(find)});
}

void PhoneSearch::lan_retry(std::string_view reason) {
    failed_links_ = sat::add(failed_links_, 1);
    int wait = wait_after(failed_links_, kWaitsAfterFailure);
    // Both tables share one count: a refusal that follows two plain failures is the third and
    // waits 60 s at once. A first plain failure waits 0 s, which is a pause that is over as soon
    // as it is set.
    if (is_refusal(reason)) {
        wait = wait_after(failed_links_, kWaitsAfterRefusal);
        refusal_ = reason;
    }
    pause_lan_until(turn_.now() + wait * kSecond);
    if (wait > 0) {
        turn_.note("lan: link {} not secure, searching again in {} s", failed_links_, wait);
    }
    turn_.changed("link");
}

void PhoneSearch::reset_retries() {
    failed_links_ = 0;
    paused_until_.reset();
    refusal_.reset();
}

bool PhoneSearch::lan_paused() const {
    return paused_until_ && turn_.now() < *paused_until_;
}

bool PhoneSearch::take_resumption() {
    // While a pause runs, the && stops before the exchange, which leaves the pause in place.
    return !lan_paused() && std::exchange(paused_until_, std::nullopt).has_value();
}

void PhoneSearch::remember(const core::LanPeer& phone) {
    saved_.lan_last = phone;
    turn_.mark_dirty();
}

std::optional<core::LanPeer> PhoneSearch::remembered() const {
    return saved_.lan_last;
}

void PhoneSearch::on_not_found(core::LanProblem problem) {
    diagnosis_ = std::move(problem);
    refusal_.reset();
    turn_.changed("link");
}

void PhoneSearch::on_network_report(const Json& message) {
    const core::LanNet report = core::LanNet::parse(message);
    // A report without a port or an address gives nowhere to dial, so the remembered place stays
    // as it was, but the report itself is still saved below.
    if (report.port != 0 && !report.ips.empty()) {
        // Of a phone with several addresses, the one that has worked before is the best guess.
        const auto known = std::ranges::find_if(report.ips, [last = remembered()](const std::string& ip) {
            return last && last->host == text::trim(ip);
        });
        const std::string& host = known != report.ips.end() ? *known : report.ips.front();
        remember({std::string(text::trim(host)), report.port});
    }
    saved_.lan_net = report.to_json();
    turn_.mark_dirty();
    turn_.changed("link");
}

}  // namespace quilm::engine
